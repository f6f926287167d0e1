// The rules in force on the desktop and the window "Restrições": the rules
// with their state in the current table, and the file's text to edit. A save
// is checked by the same reader as at start-up and written atomically, so the
// file on disk is always one the program accepts.
#include "Restricoes.h"

#include <QBoxLayout>
#include <QCloseEvent>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QShowEvent>
#include <QTableWidgetItem>

#include "appdata.h"
#include "rules_in_force.h"
#include "dialogs.h"
#include "messages.h"
#include "io/encoding.h"
#include "io/rules_file.h"
#include "io/file_error.h"
#include "io/safe_write.h"
#include "io/text_reader.h"
#include "model/error.h"
#include "window_places.h"
#include "session.h"

namespace {

constexpr const char* kKept = "cumprida";
constexpr const char* kBroken = "NÃO CUMPRIDA";

std::string RulesPath(const Session& s) { return zv::JoinPath(s.WorkDir(), zv::kRulesFile); }

QString RuleShown(const zv::Tournament& t, const zv::Rule& r) { return QString::fromUtf8(zv::RuleText(t, r)); }

// The file's bytes as text for the editor: UTF-8 when they are, else Windows-1252.
QString FileText(const QByteArray& bytes) {
  // The text ends at the first 0x1A byte, the old DOS end-of-file mark; what follows it never
  // reaches the editor.
  std::string raw = bytes.toStdString();
  const size_t end = raw.find('\x1A');
  if (end != std::string::npos) raw.erase(end);
  QString text = raw.compare(0, 3, "\xEF\xBB\xBF") == 0 ? QString::fromUtf8(raw.substr(3))
                 : zv::IsValidUtf8(raw)                 ? QString::fromUtf8(raw)
                                                        : QString::fromUtf8(zv::Cp1252ToUtf8(raw));
  // CR LF goes first: "a\r\nb" becomes "a\nb", while replacing lone CRs first would give "a\n\nb".
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return text;
}

// The editor's text as the file is kept: CR LF lines, Windows-1252 when every
// character has a byte there, else UTF-8 (which the reader accepts too).
std::string FileBytes(const QString& text) {
  QString lines = text;
  // A last line without an end gets one; empty text stays empty.
  if (!lines.isEmpty() && !lines.endsWith(QLatin1Char('\n'))) lines += QLatin1Char('\n');
  lines.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
  const std::string utf8 = lines.toStdString();
  std::string cp1252;
  return zv::Utf8ToCp1252(utf8, &cp1252) ? cp1252 : utf8;
}

}  // namespace

TRestricoes::TRestricoes(Session& session, QWidget* parent) : QWidget(parent, Qt::Window), s_(session) {
  ui.setupUi(this);
  new WindowPlace(*this);
  ui.Regras->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  ui.Regras->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
  ui.Regras->horizontalHeader()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
  connect(ui.Salvar, &QPushButton::clicked, this, &TRestricoes::SalvarClick);
  connect(ui.Recarregar, &QPushButton::clicked, this, &TRestricoes::RecarregarClick);
  connect(ui.Button1, &QPushButton::clicked, this, &TRestricoes::Button1Click);
  // Open, it follows the current table.
  connect(&s_, &Session::TableChanged, this, [this] {
    if (isVisible()) ListRules();
  });
  // Another league: its folder's rules file.
  connect(&s_, &Session::LeagueOpened, this, [this] {
    if (isVisible()) FormShow();
  });
}

void TRestricoes::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // A spontaneous show comes from the window system, as when a minimised window is restored;
  // refilling then would lose text being edited.
  if (!event->spontaneous()) FormShow();
}

void TRestricoes::FormShow() {
  QFile file(QString::fromLocal8Bit(RulesPath(s_)));
  ui.Texto->setPlainText(file.open(QIODevice::ReadOnly) ? FileText(file.readAll()) : QString());
  ui.Texto->document()->setModified(false);
  if (!s_.rulesError.isEmpty() && s_.rulesErrorLine > 0) ui.Texto->GoToLine(s_.rulesErrorLine);
  ListRules();
}

void TRestricoes::ListRules() {
  const int broken = zv::CountBroken(s_.data().Schedule, s_.rules);
  if (!s_.rulesError.isEmpty())
    ui.Situacao->setText(QStringLiteral("restricoes.txt foi recusado: %1 Nenhuma restrição em vigor.")
                             .arg(s_.rulesError));
  else if (!s_.rules.Present)
    ui.Situacao->setText(QStringLiteral("Sem arquivo restricoes.txt: nenhuma restrição em vigor."));
  else
    ui.Situacao->setText(QStringLiteral("%1 regra(s); a tabela atual não cumpre %2 (NR = %2).")
                             .arg(s_.rules.List.size())
                             .arg(broken));
  QTableWidget& grid = *ui.Regras;
  grid.setRowCount(int(s_.rules.List.size()));
  for (int i = 0; i < grid.rowCount(); ++i) {
    const zv::Rule& r = s_.rules.List[size_t(i)];
    const bool ruleBroken = zv::RuleBroken(s_.data().Schedule, r);
    auto* state = new QTableWidgetItem(QString::fromUtf8(ruleBroken ? kBroken : kKept));
    if (ruleBroken) state->setForeground(Qt::red);
    grid.setItem(i, 0, new QTableWidgetItem(QString::number(r.Line)));
    grid.setItem(i, 1, new QTableWidgetItem(RuleShown(s_.data(), r)));
    grid.setItem(i, 2, state);
  }
}

bool TRestricoes::SalvarClick() {
  int refusedLine = 0;
  const bool saved = Guarded([&] {
    const std::string bytes = FileBytes(ui.Texto->toPlainText());
    // Checked as start-up reads it; a refused text is not written.
    zv::TextReader in(bytes, zv::kRulesFile);
    zv::Rules rules;
    try {
      rules = zv::ReadRules(s_.data(), in);
    } catch (const zv::Error& e) {
      refusedLine = e.line();
      throw;
    }
    zv::WriteFileReplacing(RulesPath(s_), bytes);
    ui.Texto->document()->setModified(false);
    // Every view that shows the rules (NR, the fixed games) follows at once.
    s_.TakeRules(std::move(rules));
    ListRules();
    dialogs().information(QStringLiteral("Restrições gravadas em restricoes.txt."));
  });
  if (refusedLine > 0) ui.Texto->GoToLine(refusedLine);  // the line the message names
  return saved;
}

bool TRestricoes::MayDiscardText() {
  if (!ui.Texto->document()->isModified()) return true;
  switch (dialogs().askUnsaved(QStringLiteral(
      "O texto de restricoes.txt tem mudanças que não foram salvas. Salvar o texto antes?"))) {
    case Dialogs::Unsaved::Save:
      // A refused or failed save counts as staying, so the caller neither closes the window nor
      // overwrites the text.
      return SalvarClick();
    case Dialogs::Unsaved::Discard:
      // Only the flag is cleared here; the callers then run FormShow, which puts the text on disk
      // back in the editor.
      ui.Texto->document()->setModified(false);
      return true;
    case Dialogs::Unsaved::Cancel:
      break;
  }
  return false;
}

void TRestricoes::RecarregarClick() {
  if (!MayDiscardText()) return;
  s_.LoadRules();
  emit s_.RulesChanged();
  FormShow();
}

void TRestricoes::Button1Click() { close(); }

void TRestricoes::closeEvent(QCloseEvent* event) {
  if (!MayDiscardText()) {
    // Ignoring the event keeps the window open with its text untouched.
    event->ignore();
    return;
  }
  FormShow();  // the text on disk again, for the next showing
  QWidget::closeEvent(event);
}
