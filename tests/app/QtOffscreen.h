#pragma once

// Suites of Qt widgets under the offscreen platform.

#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>
#include <memory>

namespace quenarde::test {

// Uses the test program's QApplication when one exists; otherwise makes one for the suite only,
// so that later suites can still create their own.
class QtOffscreenTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (QApplication::instance() != nullptr) return;
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int vArgc = 1;
    static char vNome[] = "test_app";
    static char* vArgv[] = {vNome, nullptr};
    vProprio = std::make_unique<QApplication>(vArgc, vArgv);
  }
  static void TearDownTestSuite() { vProprio.reset(); }

 private:
  static inline std::unique_ptr<QApplication> vProprio;
};

}  // namespace quenarde::test
