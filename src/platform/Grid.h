#pragma once

namespace quenarde {

class TDataSet;

// The "select all" check box beside a selection grid.
class TCheckBoxControl {
 public:
  virtual ~TCheckBoxControl() = default;
  virtual bool Checked() const = 0;
  virtual void SetChecked(bool pChecked) = 0;
};

// A grid showing the rows of a data set (selection grids carry the column
// MARCADOR, 1 marked / 0 not). The grid's current row is the data set's.
// While controls are disabled the grid does not follow the data set; enabling
// them shows the rows and the current row again. UI thread only.
class TDBGridControl {
 public:
  virtual ~TDBGridControl() = default;
  virtual TDataSet& DataSet() = 0;
  virtual void DisableControls() = 0;
  virtual void EnableControls() = 0;
  virtual bool ControlsDisabled() const = 0;
};

}  // namespace quenarde
