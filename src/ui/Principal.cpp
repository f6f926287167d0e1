// Main window handlers: start-up preparation, the league folder opened, the
// menu commands, the run with its progress bar and the two manual moves.
#include "Principal.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QShowEvent>
#include <algorithm>

#include "Comparacao.h"
#include "Convergencia.h"
#include "Dist_times.h"
#include "Exportar.h"
#include "ListaTimes.h"
#include "Otimizar.h"
#include "Restricoes.h"
#include "model/rules.h"
#include "Resultados.h"
#include "RotaTime.h"
#include "Sobre.h"
#include "TabelaTime.h"
#include "Tabela_2002.h"
#include "appdata.h"
#include "commands/moves.h"
#include "commands/run.h"
#include "commands/tables.h"
#include "convergence.h"
#include "designed_fonts.h"
#include "dialogs.h"
#include "io/league_file.h"
#include "impressao.h"
#include "io/report.h"
#include "rodadas.h"
#include "session.h"
#include "table_history.h"
#include "window_places.h"

namespace {

const char* const kMoveCaption = "TROCAR JOGOS";
const char* const kFlipCaption = "Mudar LOCAL do JOGO";
const char* const kAskRound1 = "DIGITE A RODADA DO 1º JOGO";
const char* const kAskGame1 = "DIGITE O JOGO DA 1ª RODADA";
const char* const kAskRound2 = "DIGITE A RODADA DO 2º JOGO";
const char* const kAskGame2 = "DIGITE O JOGO DA 2ª RODADA";
const char* const kAskRound = "DIGITE A RODADA DO JOGO";
const char* const kAskGame = "DIGITE O JOGO DA RODADA";
const char* const kTableFilter = "Tabela de jogos (*.txt)";
const char* const kUnsavedTable =
    "A tabela atual tem mudanças que não foram salvas. Salvar a tabela antes?";
// Where the settings keep the last league folder opened.
const QString kLastLeagueKey = QStringLiteral("liga/pasta");
const char* const kRunFinished = "TERMINOU A EXECUÇÃO!!!";
const char* const kSolutionBuilt = "SOLUÇÃO GERADA!!!";
// A report of this same second already had the usual name and was kept.
const char* const kReportRenamed =
    "Já havia um relatório desta mesma hora; o desta execução foi gravado como %1.";

// One input box per number; the move checks each answer before it asks the
// next, so a bad answer stops the command at its own box, and Cancel stops it
// quietly.
std::optional<std::string> AskNumber(zv::MovePrompt prompt) {
  using P = zv::MovePrompt;
  const bool flip = prompt == P::Round || prompt == P::Game;
  const char* text = prompt == P::Round1   ? kAskRound1
                     : prompt == P::Game1  ? kAskGame1
                     : prompt == P::Round2 ? kAskRound2
                     : prompt == P::Game2  ? kAskGame2
                     : prompt == P::Round  ? kAskRound
                                           : kAskGame;
  const std::optional<QString> typed = dialogs().inputBox(
      QString::fromUtf8(flip ? kFlipCaption : kMoveCaption), QString::fromUtf8(text));
  if (!typed) return std::nullopt;
  return typed->toStdString();
}

// What a run shows through the main window while the message loop is blocked.
class WindowRunHooks : public zv::RunHooks {
 public:
  WindowRunHooks(Session& session, QProgressBar& bar) : s_(session), bar_(bar) {}

  void SetProgress(int position) override {
    s_.trace.RecordRunLevel(s_.data());  // once per level, before the bar may skip it
    // The first level lies below the range; the bar then shows its minimum.
    const int value = std::clamp(position, bar_.minimum(), bar_.maximum());
    if (value == bar_.value()) return;
    bar_.setValue(value);
    bar_.repaint();  // no event loop runs during the run
  }
  void Beep() override { QApplication::beep(); }
  void Finished() override {
    // The run's table is current by now: every view shows it under the notice.
    emit s_.TableChanged();
    dialogs().information(QString::fromUtf8(kRunFinished));
  }
  void HideProgress() override { bar_.setVisible(false); }

 private:
  Session& s_;
  QProgressBar& bar_;
};

}  // namespace

std::unique_ptr<TZuvodevezi> CreateForms(Session& session) {
  UsePortuguese();
  UseDesignedFonts();
  return std::make_unique<TZuvodevezi>(session);
}

void ShowModeless(QWidget& window) {
  window.show();  // fills it only when it was hidden
  window.raise();
  window.activateWindow();
}

TZuvodevezi::TZuvodevezi(Session& session, QWidget* parent) : QMainWindow(parent), s_(session) {
  InitResources();
  ui.setupUi(this);
  new WindowPlace(*this);  // kept on the screen at any scale
  // The bar keeps its place while hidden, so showing it needs no new layout.
  QSizePolicy policy = ui.ProgressBar1->sizePolicy();
  policy.setRetainSizeWhenHidden(true);
  ui.ProgressBar1->setSizePolicy(policy);
  // Seven menus share the designed width: narrower item margins keep all of
  // them on the bar instead of behind an overflow button.
  ui.MainMenu1->setStyleSheet(
      QStringLiteral("QMenuBar { spacing: 0px; } QMenuBar::item { padding: 2px 2px; }"));
  // Eight menus need a little more than the designed width: the window widens
  // so that none hides behind the bar's overflow button.
  ensurePolished();
  ui.MainMenu1->ensurePolished();
  const int menus = ui.MainMenu1->sizeHint().width();
  if (menus > width()) resize(menus, height());

  connect(ui.Times1, &QAction::triggered, this, &TZuvodevezi::Times1Click);
  connect(ui.Solinicial1, &QAction::triggered, this, &TZuvodevezi::Solinicial1Click);
  connect(ui.Distncias1, &QAction::triggered, this, &TZuvodevezi::Distncias1Click);
  connect(ui.FO1, &QAction::triggered, this, &TZuvodevezi::FO1Click);
  connect(ui.tabela2002, &QAction::triggered, this, &TZuvodevezi::tabela2002Click);
  connect(ui.RODAR1, &QAction::triggered, this, &TZuvodevezi::RODAR1Click);
  connect(ui.SoluoInicial1, &QAction::triggered, this, &TZuvodevezi::SoluoInicial1Click);
  connect(ui.Sobre1, &QAction::triggered, this, &TZuvodevezi::Sobre1Click);
  connect(ui.SAIR1, &QAction::triggered, this, &TZuvodevezi::SAIR1Click);
  connect(ui.OTIMIZAR1, &QAction::triggered, this, &TZuvodevezi::OTIMIZAR1Click);
  connect(ui.Comparacao1, &QAction::triggered, this, &TZuvodevezi::Comparacao1Click);
  connect(ui.Convergencia1, &QAction::triggered, this, &TZuvodevezi::Convergencia1Click);
  connect(ui.RotaTime1, &QAction::triggered, this, &TZuvodevezi::RotaTime1Click);
  connect(ui.Exportar1, &QAction::triggered, this, &TZuvodevezi::Exportar1Click);
  connect(ui.TabelaTime1, &QAction::triggered, this, &TZuvodevezi::TabelaTime1Click);
  connect(ui.Imprimir1, &QAction::triggered, this, &TZuvodevezi::Imprimir1Click);
  connect(ui.TabelaPdf1, &QAction::triggered, this, &TZuvodevezi::TabelaPdf1Click);
  ui.Imprimir1->setShortcut(QKeySequence::Print);
  connect(ui.Desfazer1, &QAction::triggered, this, &TZuvodevezi::Desfazer1Click);
  connect(ui.Refazer1, &QAction::triggered, this, &TZuvodevezi::Refazer1Click);
  ui.Desfazer1->setShortcut(QKeySequence::Undo);
  ui.Refazer1->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z),
                             QKeySequence(Qt::CTRL | Qt::Key_Y)});
  // From whichever window is in front; a text editor there keeps its own.
  ui.Desfazer1->setShortcutContext(Qt::ApplicationShortcut);
  ui.Refazer1->setShortcutContext(Qt::ApplicationShortcut);
  connect(ui.Restricoes1, &QAction::triggered, this, &TZuvodevezi::Restricoes1Click);
  connect(ui.SalvarTabela1, &QAction::triggered, this, &TZuvodevezi::SalvarTabela1Click);
  connect(ui.AbrirTabela1, &QAction::triggered, this, &TZuvodevezi::AbrirTabela1Click);
  connect(ui.AbrirLiga1, &QAction::triggered, this, &TZuvodevezi::AbrirLiga1Click);
  // The table's own file commands, as in any editor.
  ui.SalvarTabela1->setShortcut(QKeySequence::Save);
  ui.AbrirTabela1->setShortcut(QKeySequence::Open);
  designedTitle_ = windowTitle();
  connect(ui.Button1, &QPushButton::clicked, this, &TZuvodevezi::Button1Click);
  connect(ui.Button2, &QPushButton::clicked, this, &TZuvodevezi::Button2Click);

  connect(&s_, &Session::TableChanged, this, &TZuvodevezi::TableChanged);
  connect(&s_, &Session::LeagueOpened, this, &TZuvodevezi::LeagueShown);
  w_.solucao = new TSolucao(s_, this);
  w_.times = new TTimes(s_, this);
  w_.distancias = new TDistancias(s_, this);
  w_.resultado = new TResultado(s_, this);
  w_.cbf = new TCBF(s_, this);
  w_.about = new TAbout(this);
  w_.otimizar = new TOtimizar(s_, this);
  w_.comparacao = new TComparacao(s_, this);
  w_.convergencia = new TConvergencia(s_, this);
  w_.rotaTime = new TRotaTime(s_, this);
  w_.restricoes = new TRestricoes(s_, this);
  w_.tabelaTime = new TTabelaTime(s_, this);
}

void TZuvodevezi::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // Only the show the program asks for; restoring from minimised is no new showing.
  if (!event->spontaneous()) FormShow();
}

void TZuvodevezi::FormShow() {
  // The league opened last comes back; without one, or when its folder can
  // no longer be read, the working directory's.
  const QString last = DesktopSettings()->value(kLastLeagueKey).toString();
  const bool reopened = !last.isEmpty() && OpenLeague(last);
  Guarded([&] {
    if (!reopened) PrepareSolution();
    ui.ProgressBar1->setValue(0);
    ui.ProgressBar1->setMaximum(zv::kProgressMax);
  });
  LeagueCurrent();
}

void TZuvodevezi::LeagueCurrent() {
  emit s_.LeagueOpened();
  TableKept();
  emit s_.TableChanged();
}

bool TZuvodevezi::OpenLeague(const QString& dir) {
  const std::string path = QFile::encodeName(dir).toStdString();
  // Read into a fresh copy, as the program reads a folder at start-up: a
  // league file, club list or distance refused leaves the current league whole.
  auto loaded = std::make_unique<zv::Tournament>();
  zv::ReadNotices notices;
  if (!Guarded([&] { zv::PrepareSolution(*loaded, path, &notices); })) return false;
  s_.data() = std::move(*loaded);
  s_.SetWorkDir(path);
  ShowNotices(notices);
  s_.LoadRules();  // the names are known now; a bad file is shown and ignored
  return true;
}

void TZuvodevezi::AbrirLiga1Click() {
  const QString dir =
      dialogs().openFolder(QStringLiteral("Abrir liga"), QString::fromLocal8Bit(s_.WorkDir()));
  if (dir.isEmpty() || !MayDiscardTable() || !w_.restricoes->MayDiscardText()) return;
  if (!OpenLeague(dir)) return;
  // Steps of another league's table cannot be put back into this one.
  s_.history.Clear();
  s_.trace = ConvergenceTrace{};
  DesktopSettings()->setValue(kLastLeagueKey, QDir(dir).absolutePath());
  LeagueCurrent();
}

void TZuvodevezi::LeagueShown() {
  const QString league = LeagueTitle(s_);
  setWindowTitle(league.isEmpty() ? designedTitle_ : designedTitle_ + QStringLiteral(" - ") + league);
  // The 2002 command keeps its name; another league's table as played is
  // read only where its file names one.
  const bool y2002 = DesignedTexts(s_.data().league);
  ui.tabela2002->setText(y2002 ? QStringLiteral("&Resultados 2002")
                               : s_.data().league.FixturesFile.empty()
                                   ? QStringLiteral("&Resultados (a liga não tem tabela jogada)")
                                   : QStringLiteral("&Resultados da tabela jogada"));
  ui.tabela2002->setEnabled(!s_.data().league.FixturesFile.empty());
}

void TZuvodevezi::TableKept() { zv::CopyTable(s_.data().Schedule, kept_); }

bool TZuvodevezi::TableUnsaved() const {
  for (int l = 1; l <= s_.data().Slots(); ++l)
    for (int k = 1; k <= s_.data().Rounds(); ++k)
      if (!(s_.data().Schedule[l][k] == kept_[l][k])) return true;
  return false;
}

bool TZuvodevezi::MayDiscardTable() {
  if (!TableUnsaved()) return true;
  switch (dialogs().askUnsaved(QString::fromUtf8(kUnsavedTable))) {
    case Dialogs::Unsaved::Save:
      return SaveTableAsked();
    case Dialogs::Unsaved::Discard:
      return true;
    case Dialogs::Unsaved::Cancel:
      break;
  }
  return false;
}

bool TZuvodevezi::SaveTableAsked() {
  int filter = 0;
  const QString target = dialogs().saveTarget(s_.Folder(), QStringLiteral("Salvar tabela"),
                                              QStringLiteral("tabela.txt"),
                                              {QString::fromUtf8(kTableFilter)}, &filter);
  if (target.isEmpty()) return false;
  const bool saved = Guarded([&] {
    const std::string path = QFile::encodeName(target).toStdString();
    zv::RefuseLeagueFile(s_.data().league, s_.WorkDir(), path);  // the league's own files stay as they are
    zv::SaveTable(s_.data(), path);
  });
  if (saved) TableKept();
  return saved;
}

void TZuvodevezi::SalvarTabela1Click() { SaveTableAsked(); }

void TZuvodevezi::AbrirTabela1Click() {
  const QString source = dialogs().openSource(
      s_.Folder(),
      QStringLiteral("Abrir tabela"),
      {QString::fromUtf8(kTableFilter), QStringLiteral("Relatórios de execução e otimização (tabela*.txt otimizada-*.txt)"),
       QStringLiteral("Todos os arquivos (*)")});
  if (source.isEmpty()) return;
  s_.Changing("abertura de tabela", [&] {
    zv::ReadNotices notices;
    zv::OpenTable(s_.data(), QFile::encodeName(source).toStdString(), &notices);
    TableKept();
    ShowNotices(notices);
  });
}

void TZuvodevezi::closeEvent(QCloseEvent* event) {
  // Unlike the specified exit without a question: work not saved is asked about.
  if (!MayDiscardTable() || !w_.restricoes->MayDiscardText()) {
    event->ignore();
    return;
  }
  QMainWindow::closeEvent(event);
}

void TZuvodevezi::TableChanged() {
  QString status = MeasuresLine(s_.data());
  if (s_.rules.Present) {
    status += QStringLiteral(" · NR %1").arg(zv::CountBroken(s_.data().Schedule, s_.rules));
    // The lines a planner has to look at, a search's end included.
    QStringList lines;
    for (const zv::Rule& r : s_.rules.List)
      if (zv::RuleBroken(s_.data().Schedule, r)) lines << QString::number(r.Line);
    constexpr int kLinesShown = 6;
    if (lines.size() > kLinesShown) lines = lines.mid(0, kLinesShown) << QStringLiteral("…");
    if (!lines.isEmpty())
      status += QStringLiteral(" (restricoes.txt, %1 %2)")
                    .arg(lines.size() == 1 ? QStringLiteral("linha") : QStringLiteral("linhas"), lines.join(", "));
  }
  else if (!s_.rulesError.isEmpty())
    status += QStringLiteral(" · sem restrições (restricoes.txt recusado)");
  ui.StatusLine->setText(status);
  // The menu names the step it takes back or does again.
  const auto named = [](const char* verb, const std::string& step) {
    return QString::fromUtf8(verb) + (step.empty() ? QString() : QLatin1Char(' ') + QString::fromUtf8(step));
  };
  ui.Desfazer1->setText(named("&Desfazer", s_.history.UndoName()));
  ui.Refazer1->setText(named("&Refazer", s_.history.RedoName()));
  ui.Desfazer1->setEnabled(s_.history.CanUndo());
  ui.Refazer1->setEnabled(s_.history.CanRedo());
}

void TZuvodevezi::Desfazer1Click() { s_.Undo(); }

void TZuvodevezi::Refazer1Click() { s_.Redo(); }

void TZuvodevezi::PrepareSolution() {
  zv::ReadNotices notices;
  zv::PrepareSolution(s_.data(), s_.WorkDir(), &notices);
  ShowNotices(notices);
  s_.LoadRules();  // the names are known now; a bad file is shown and ignored
}

void TZuvodevezi::Times1Click() { dialogs().execModal(*w_.times); }

void TZuvodevezi::Solinicial1Click() { ShowModeless(*w_.solucao); }

void TZuvodevezi::Distncias1Click() { dialogs().execModal(*w_.distancias); }

void TZuvodevezi::FO1Click() { ShowModeless(*w_.resultado); }

void TZuvodevezi::tabela2002Click() {
  s_.Changing(DesignedTexts(s_.data().league) ? "Resultados 2002" : "tabela jogada", [this] {
    zv::ReadNotices notices;
    zv::LoadOfficialTable(s_.data(), s_.WorkDir(), &notices);
    TableKept();
    ShowNotices(notices);
    ShowModeless(*w_.cbf);
  });
}

void TZuvodevezi::RODAR1Click() {
  s_.Changing("execução", [this] {
    zv::RequireClubs(s_.data());  // refused before the bar shows
    ui.ProgressBar1->setVisible(true);
    WindowRunHooks hooks(s_, *ui.ProgressBar1);
    s_.trace.StartRun();
    zv::RunResult result;
    try {
      result = zv::RunStandard(s_.data(), s_.WorkDir(), hooks);
    } catch (const zv::ReportNotWritten&) {
      s_.trace.FinishRun(s_.data());  // the run itself ended; only its report is missing
      throw;
    }
    s_.trace.FinishRun(s_.data());
    ShowNotices(result.stadiumNotices);
    if (zv::ReportRenamed(result.report))
      dialogs().warning(QString::fromUtf8(kReportRenamed).arg(QString::fromLocal8Bit(result.report)));
  });
}

void TZuvodevezi::SoluoInicial1Click() {
  if (!MayDiscardTable()) return;
  s_.Changing("solução inicial", [this] {
    PrepareSolution();
    TableKept();
    dialogs().information(QString::fromUtf8(kSolutionBuilt));
  });
}

void TZuvodevezi::Sobre1Click() { dialogs().execModal(*w_.about); }

void TZuvodevezi::SAIR1Click() { close(); }

void TZuvodevezi::OTIMIZAR1Click() { dialogs().execModal(*w_.otimizar); }

void TZuvodevezi::Comparacao1Click() { ShowModeless(*w_.comparacao); }

void TZuvodevezi::Convergencia1Click() { ShowModeless(*w_.convergencia); }

void TZuvodevezi::RotaTime1Click() { ShowModeless(*w_.rotaTime); }

void TZuvodevezi::Exportar1Click() { Guarded([this] { ExportTable(s_); }); }

void TZuvodevezi::Restricoes1Click() { ShowModeless(*w_.restricoes); }

void TZuvodevezi::TabelaTime1Click() { ShowModeless(*w_.tabelaTime); }

void TZuvodevezi::Imprimir1Click() {
  Guarded([this] {
    zv::RequireClubs(s_.data());
    PrintWithPreview(s_, RoundsPrinted(*DataWithStadiums(s_)));
  });
}

void TZuvodevezi::TabelaPdf1Click() {
  if (Guarded([this] { zv::RequireClubs(s_.data()); }))
    SavePdfAsked(s_, RoundsPrinted(*DataWithStadiums(s_)), QStringLiteral("tabela.pdf"));
}

void TZuvodevezi::Button1Click() {
  s_.Changing("troca de jogos", [this] { zv::SwapGamesAsked(s_.data(), AskNumber); });
}

void TZuvodevezi::Button2Click() {
  s_.Changing("mudança de local", [this] { zv::FlipVenueAsked(s_.data(), AskNumber); });
}
