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

#include "Principal.h"
#include "appdata.h"
#include "dialogs.h"
#include "messages.h"
#include "io/encoding.h"
#include "io/rules_file.h"
#include "io/file_error.h"
#include "io/safe_write.h"
#include "io/text_reader.h"
#include "model/error.h"
#include "window_places.h"

zv::Rules DataRules;
QString DataRulesError;
int DataRulesErrorLine = 0;
TRestricoes* Restricoes = nullptr;

namespace {

constexpr const char* kRulesCaption = "N. de restrições não cumpridas (NR):";
constexpr const char* kKept = "cumprida";
constexpr const char* kBroken = "NÃO CUMPRIDA";

std::string RulesPath() { return zv::JoinPath(WorkDir(), zv::kRulesFile); }

QString RuleShown(const zv::Rule& r) { return QString::fromUtf8(zv::RuleText(Data, r)); }

// The file's bytes as text for the editor: UTF-8 when they are, else Windows-1252.
QString FileText(const QByteArray& bytes) {
  std::string raw = bytes.toStdString();
  const size_t end = raw.find('\x1A');
  if (end != std::string::npos) raw.erase(end);
  QString text = raw.compare(0, 3, "\xEF\xBB\xBF") == 0 ? QString::fromUtf8(raw.substr(3))
                 : zv::IsValidUtf8(raw)                 ? QString::fromUtf8(raw)
                                                        : QString::fromUtf8(zv::Cp1252ToUtf8(raw));
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return text;
}

// The editor's text as the file is kept: CR LF lines, Windows-1252 when every
// character has a byte there, else UTF-8 (which the reader accepts too).
std::string FileBytes(const QString& text) {
  QString lines = text;
  if (!lines.isEmpty() && !lines.endsWith(QLatin1Char('\n'))) lines += QLatin1Char('\n');
  lines.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
  const std::string utf8 = lines.toStdString();
  std::string cp1252;
  return zv::Utf8ToCp1252(utf8, &cp1252) ? cp1252 : utf8;
}

}  // namespace

void LoadDataRules() {
  DataRules = zv::Rules{};
  DataRulesError.clear();
  DataRulesErrorLine = 0;
  try {
    DataRules = zv::LoadRulesIfPresent(Data, WorkDir());
  } catch (const std::exception& e) {
    // The league stays open; the box says that it is open without rules.
    DataRulesError = ErrorText(e);
    const auto* error = dynamic_cast<const zv::Error*>(&e);
    DataRulesErrorLine = error && error->file() == RulesPath() ? error->line() : 0;
    dialogs().error(DataRulesError +
                    QStringLiteral(" Nenhuma restrição está em vigor até que o arquivo seja corrigido "
                                   "(EXIBIR, Restrições)."));
  }
}

const zv::Rules* RulesInForce() { return DataRules.Present ? &DataRules : nullptr; }

void MarkFixedGame(QTableWidgetItem& item, const zv::GameSlot& cell) {
  if (zv::IsEmpty(cell)) return;
  const int32_t a = zv::ClubA(cell), b = zv::ClubB(cell);
  bool fixed = false, broken = false;
  QString tip = item.toolTip();
  for (const zv::Rule& r : DataRules.List) {
    if (r.Kind != zv::RuleKind::Game && r.Kind != zv::RuleKind::Venue) continue;
    if (!((r.A == a && r.B == b) || (r.A == b && r.B == a))) continue;
    fixed = true;
    const bool ruleBroken = zv::RuleBroken(Data.Schedule, r);
    broken = broken || ruleBroken;
    tip += QStringLiteral("\nFixo (restricoes.txt, linha %1): %2%3")
               .arg(r.Line)
               .arg(RuleShown(r))
               .arg(ruleBroken ? QStringLiteral(" - não cumprida") : QString());
  }
  if (!fixed) return;
  QFont font = item.font();
  font.setBold(true);
  item.setFont(font);
  item.setToolTip(tip);
  item.setData(Qt::UserRole, QStringLiteral("fixo"));
  if (broken) item.setForeground(Qt::red);
}

void MarkBrokenHosting(QTableWidgetItem& item, const zv::Table& table, int slot, int round) {
  const zv::GameSlot& cell = table[slot][round];
  if (zv::IsEmpty(cell)) return;
  const int32_t host = zv::HostOf(cell);
  const auto hosts = [&](int32_t club) {
    for (int l = 1; l <= Data.Slots(); ++l)
      if (!zv::IsEmpty(table[l][round]) && zv::HostOf(table[l][round]) == club) return true;
    return false;
  };
  QString tip = item.toolTip();
  bool broken = false;
  for (const zv::Rule& r : DataRules.List) {
    const bool breaks =
        (r.Kind == zv::RuleKind::NoHome && r.A == host && round >= r.First && round <= r.Last) ||
        (r.Kind == zv::RuleKind::NotTogether && (r.A == host || r.B == host) && hosts(r.A == host ? r.B : r.A));
    if (!breaks) continue;
    broken = true;
    tip += QStringLiteral("\nNão cumpre (restricoes.txt, linha %1): %2").arg(r.Line).arg(RuleShown(r));
  }
  if (!broken) return;
  item.setBackground(QColor(255, 215, 215));
  item.setToolTip(tip);
  item.setData(Qt::UserRole + 1, QStringLiteral("quebra"));
}

void ShowBrokenRules(QWidget& window, QBoxLayout& rows) {
  auto* value = window.findChild<QLabel*>(QStringLiteral("NR"));
  if (!value) {
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    auto* caption = new QLabel(QString::fromUtf8(kRulesCaption), &window);
    caption->setObjectName(QStringLiteral("LBNR"));
    caption->setProperty("role", QStringLiteral("caption"));
    value = new QLabel(&window);
    value->setObjectName(QStringLiteral("NR"));
    value->setProperty("role", QStringLiteral("value"));
    row->addWidget(caption);
    row->addWidget(value);
    // After NI3, before the run's times.
    rows.insertLayout(std::min(4, rows.count()), row);
    LetCaptionsWrap(window);
  }
  auto* caption = window.findChild<QLabel*>(QStringLiteral("LBNR"));
  const bool shown = DataRules.Present;
  caption->setVisible(shown);
  value->setVisible(shown);
  const int broken = zv::CountBroken(Data.Schedule, DataRules);
  value->setText(QString::number(broken));
  // Red as a warning, as the run's times are; the designed green when every rule is kept.
  value->setStyleSheet(broken > 0 ? QStringLiteral("color: red;") : QString());
}

TRestricoes::TRestricoes(QWidget* parent) : QWidget(parent, Qt::Window) {
  ui.setupUi(this);
  new WindowPlace(*this);
  ui.Regras->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  ui.Regras->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
  ui.Regras->horizontalHeader()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
  connect(ui.Salvar, &QPushButton::clicked, this, &TRestricoes::SalvarClick);
  connect(ui.Recarregar, &QPushButton::clicked, this, &TRestricoes::RecarregarClick);
  connect(ui.Button1, &QPushButton::clicked, this, &TRestricoes::Button1Click);
}

void TRestricoes::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!event->spontaneous()) FormShow();
}

void TRestricoes::FormShow() {
  QFile file(QString::fromLocal8Bit(RulesPath()));
  ui.Texto->setPlainText(file.open(QIODevice::ReadOnly) ? FileText(file.readAll()) : QString());
  ui.Texto->document()->setModified(false);
  if (!DataRulesError.isEmpty() && DataRulesErrorLine > 0) ui.Texto->GoToLine(DataRulesErrorLine);
  ListRules();
}

void TRestricoes::ListRules() {
  const int broken = zv::CountBroken(Data.Schedule, DataRules);
  if (!DataRulesError.isEmpty())
    ui.Situacao->setText(QStringLiteral("restricoes.txt foi recusado: %1 Nenhuma restrição em vigor.")
                             .arg(DataRulesError));
  else if (!DataRules.Present)
    ui.Situacao->setText(QStringLiteral("Sem arquivo restricoes.txt: nenhuma restrição em vigor."));
  else
    ui.Situacao->setText(QStringLiteral("%1 regra(s); a tabela atual não cumpre %2 (NR = %2).")
                             .arg(DataRules.List.size())
                             .arg(broken));
  QTableWidget& grid = *ui.Regras;
  grid.setRowCount(int(DataRules.List.size()));
  for (int i = 0; i < grid.rowCount(); ++i) {
    const zv::Rule& r = DataRules.List[size_t(i)];
    const bool ruleBroken = zv::RuleBroken(Data.Schedule, r);
    auto* state = new QTableWidgetItem(QString::fromUtf8(ruleBroken ? kBroken : kKept));
    if (ruleBroken) state->setForeground(Qt::red);
    grid.setItem(i, 0, new QTableWidgetItem(QString::number(r.Line)));
    grid.setItem(i, 1, new QTableWidgetItem(RuleShown(r)));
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
      rules = zv::ReadRules(Data, in);
    } catch (const zv::Error& e) {
      refusedLine = e.line();
      throw;
    }
    zv::WriteFileReplacing(RulesPath(), bytes);
    DataRules = std::move(rules);
    DataRulesError.clear();
    DataRulesErrorLine = 0;
    ui.Texto->document()->setModified(false);
    // Every view that shows the rules (NR, the fixed games) follows at once.
    if (Zuvodevezi) Zuvodevezi->RulesChanged();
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
      return SalvarClick();
    case Dialogs::Unsaved::Discard:
      ui.Texto->document()->setModified(false);
      return true;
    case Dialogs::Unsaved::Cancel:
      break;
  }
  return false;
}

void TRestricoes::RecarregarClick() {
  if (!MayDiscardText()) return;
  LoadDataRules();
  if (Zuvodevezi) Zuvodevezi->RulesChanged();
  FormShow();
}

void TRestricoes::Button1Click() { close(); }

void TRestricoes::closeEvent(QCloseEvent* event) {
  if (!MayDiscardText()) {
    event->ignore();
    return;
  }
  FormShow();  // the text on disk again, for the next showing
  QWidget::closeEvent(event);
}
