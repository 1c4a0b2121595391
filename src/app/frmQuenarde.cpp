#include <quenarde/app/frmQuenarde.h>

#include <QCoreApplication>
#include <QFont>
#include <QFontDatabase>
#include <QLabel>
#include <QMetaObject>
#include <QStringList>
#include <QTimer>
#include <QVBoxLayout>
#include <string>

#include <quenarde/app/AplicacaoQuenarde.h>
#include <quenarde/app/DMFilaIntegracao.h>
#include <quenarde/infra/Util.LogArquivo.h>
#include <quenarde/platform/Text.h>

namespace quenarde {

namespace {

constexpr int LarguraCliente = 246;
constexpr int AlturaCliente = 100;
constexpr int AlturaTitulo = 41;
constexpr int IntervaloFilaMs = 5000;

// The designed faces are Windows fonts; where one is missing we take the first close face that is
// installed ("MS Sans Serif" is a plain sans, "Arial Black" a heavy one), then Qt's own sans.
QString FamiliaDisponivel(const QStringList& pPreferidas) {
  const QStringList vInstaladas = QFontDatabase::families();
  for (const QString& vFamilia : pPreferidas) {
    if (vInstaladas.contains(vFamilia, Qt::CaseInsensitive)) return vFamilia;
  }
  return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
}

QFont FonteProjetada(const QStringList& pPreferidas, int pPixels, QFont::Weight pPeso) {
  QFont vFonte(FamiliaDisponivel(pPreferidas));
  vFonte.setStyleHint(QFont::SansSerif);
  vFonte.setPixelSize(pPixels);
  vFonte.setWeight(pPeso);
  return vFonte;
}

const QStringList FamiliasMsSansSerif = {"MS Sans Serif", "Microsoft Sans Serif", "Liberation Sans",
                                         "Arimo", "DejaVu Sans"};
const QStringList FamiliasArialBlack = {"Arial Black", "Archivo Black", "Liberation Sans", "Arimo",
                                        "DejaVu Sans"};

QLabel* CriaRotulo(QWidget* pDono, const char* pNome, const QString& pTexto, const QFont& pFonte) {
  auto* vRotulo = new QLabel(pTexto, pDono);  // owned by pDono (Qt parent)
  vRotulo->setObjectName(QString::fromLatin1(pNome));
  vRotulo->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
  vRotulo->setFont(pFonte);
  return vRotulo;
}

bool MensagemDeFim(const std::string& pMensagem) {
  const std::string vMaiuscula = UpperCase(pMensagem);
  return vMaiuscula.find("SHUTDOWN") != std::string::npos ||
         vMaiuscula.find("CONNECTION LOST") != std::string::npos;
}

}  // namespace

TfrmQuenarde::TfrmQuenarde(QWidget* pParent) : QWidget(pParent) {
  MontaLayout();
  FormCreate();
}

TfrmQuenarde::~TfrmQuenarde() {
  if (auto* vAplicacao = qobject_cast<TAplicacaoQuenarde*>(QCoreApplication::instance())) {
    vAplicacao->DefineTrataExcecao({});
  }
}

void TfrmQuenarde::MontaLayout() {
  setObjectName(QStringLiteral("frmQuenarde"));
  setWindowTitle(QStringLiteral("Quenarde"));
  // Fixed single border: system menu, minimise and close; no maximise, no resizing.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  setFixedSize(LarguraCliente, AlturaCliente);
  move(580, 369);
  setBackgroundRole(QPalette::Button);
  setAutoFillBackground(true);
  setFont(FonteProjetada(FamiliasMsSansSerif, 11, QFont::Normal));

  lblRegistrosPendentes =
      CriaRotulo(this, "lblRegistrosPendentes", QStringLiteral("Registros Pendentes"),
                 FonteProjetada(FamiliasMsSansSerif, 16, QFont::Bold));
  lblRegistrosPendentes->setFixedHeight(AlturaTitulo);
  lblQuantidade = CriaRotulo(this, "lblQuantidade", QStringLiteral("000"),
                             FonteProjetada(FamiliasArialBlack, 27, QFont::Black));

  auto* vLayout = new QVBoxLayout(this);  // owned by the window
  vLayout->setContentsMargins(0, 0, 0, 0);
  vLayout->setSpacing(0);
  vLayout->addWidget(lblRegistrosPendentes);
  vLayout->addWidget(lblQuantidade, 1);

  tmrFila = new QTimer(this);
  tmrFila->setObjectName(QStringLiteral("tmrFila"));
  tmrFila->setInterval(IntervaloFilaMs);
  connect(tmrFila, &QTimer::timeout, this, &TfrmQuenarde::tmrFilaTimer);
}

void TfrmQuenarde::FormCreate() {
  if (auto* vAplicacao = qobject_cast<TAplicacaoQuenarde*>(QCoreApplication::instance())) {
    vAplicacao->DefineTrataExcecao(
        [this](QObject* Sender, const std::exception& E) { TrataExcecao(Sender, E); });
  }
  try {
    AtualizaQuantidade(true);
  } catch (const std::exception& E) {
    TrataExcecao(this, E);
  }
  IniciaAgendador();
  tmrFila->start();
  show();
}

// The scheduler is plain C++: this window ticks it on the UI thread and gives it a queued call
// onto this thread for the worker's end notification.
void TfrmQuenarde::IniciaAgendador() {
  TDMFilaIntegracao& vAgendador = TDMFilaIntegracao::getFilaIntegracao();
  vAgendador.DefineEntrega([](TDMFilaIntegracao::TTarefa pTarefa) {
    QCoreApplication* vAplicacao = QCoreApplication::instance();
    if (vAplicacao == nullptr) return;  // the event loop is gone: nobody waits for it
    QMetaObject::invokeMethod(vAplicacao, std::move(pTarefa), Qt::QueuedConnection);
  });
  vTmrAgendador = new QTimer(this);
  vTmrAgendador->setObjectName(QStringLiteral("tmrAgendador"));
  vTmrAgendador->setInterval(TDMFilaIntegracao::IntervaloMs);
  connect(vTmrAgendador, &QTimer::timeout, this, &TfrmQuenarde::AgendadorTimer);
  vTmrAgendador->start();
}

void TfrmQuenarde::AgendadorTimer() {
  try {
    TDMFilaIntegracao::getFilaIntegracao().tmrFilaTimer();
  } catch (const std::exception& E) {
    TrataExcecao(this, E);
  }
}

void TfrmQuenarde::AtualizaQuantidade(bool mostrar) {
  if (!mostrar) return;
  const int vQuantidade = TDMFilaIntegracao::getFilaIntegracao().RetornaQtdPendente();
  lblQuantidade->setText(QString::number(vQuantidade));
  // Paint now: the count blocks the UI thread every tick, so a deferred paint would lag behind.
  lblQuantidade->repaint();
}

void TfrmQuenarde::tmrFilaTimer() {
  try {
    AtualizaQuantidade(isVisible());
  } catch (const std::exception& E) {
    TrataExcecao(this, E);
  }
}

void TfrmQuenarde::TrataExcecao(QObject* /*Sender*/, const std::exception& E) {
  const std::string vMensagem = E.what();
  if (MensagemDeFim(vMensagem)) {
    // Queued, so that it also ends a loop that has not started yet (a failure inside FormCreate).
    QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit,
                              Qt::QueuedConnection);
    return;
  }
  LogArquivo().Erro(this, vMensagem);
}

}  // namespace quenarde
