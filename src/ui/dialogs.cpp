// Qt implementation of the dialogs, the handlers' error reporting and the
// wording of the readers' notices.
#include "dialogs.h"

#include "appdata.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QInputDialog>
#include <QMainWindow>
#include <QMessageBox>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QStringList>

#include <QFileSystemModel>
#include <QHeaderView>
#include <QTreeView>
#include <QIdentityProxyModel>
#include <QLocale>

#include "appdata.h"
#include "messages.h"
#include "model/error.h"

namespace {

// The title of every message box, as the application's own name.
const char* const kBoxTitle = "Zuvodevezi";

Dialogs g_qtDialogs;
Dialogs* g_current = &g_qtDialogs;

// The small boxes get a title bar with only a close button, which leaves
// their caption room to be read.
constexpr Qt::WindowFlags kBoxFlags =
    Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;

// The program's main window, over which the boxes it asks for open.
QWidget* MainWindow() {
  for (QWidget* top : QApplication::topLevelWidgets())
    if (qobject_cast<QMainWindow*>(top) && top->isVisible()) return top;
  return nullptr;
}

// The window a message belongs to: the active one, else the main window.
QWidget* MessageOwner() {
  QWidget* active = QApplication::activeWindow();
  return active ? active : MainWindow();
}

// 45 average characters of the box's font: wide enough for a caption
// beside the buttons a window manager puts in the title bar.
int BoxWidth(QWidget& box) {
  box.ensurePolished();
  const QFontMetrics metrics(box.font());
  const QString alphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  return 45 * metrics.horizontalAdvance(alphabet) / alphabet.size();
}

void ShowBox(QMessageBox::Icon icon, const QString& text, const QString& detail = {}) {
  QMessageBox box(icon, QString::fromUtf8(kBoxTitle), text, QMessageBox::Ok, MessageOwner());
  box.setWindowFlags(kBoxFlags);
  if (!detail.isEmpty()) box.setInformativeText(detail);
  // The box sizes itself to its text; a spacer across it sets the least width.
  if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
    grid->addItem(new QSpacerItem(BoxWidth(box), 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                  grid->rowCount(), 0, 1, grid->columnCount());
  box.exec();
}

// The type and date columns of Qt's file dialog written here, in Portuguese.
class PortugueseColumns : public QIdentityProxyModel {
 public:
  using QIdentityProxyModel::QIdentityProxyModel;

  QVariant data(const QModelIndex& index, int role) const override {
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (role != Qt::DisplayRole || !files || !index.isValid())
      return QIdentityProxyModel::data(index, role);
    const QModelIndex source = mapToSource(index);
    if (index.column() == 2) {
      if (files->isDir(source)) return QStringLiteral("Pasta");
      const QString suffix = files->fileInfo(source).suffix();
      return suffix.isEmpty() ? QStringLiteral("Arquivo") : QStringLiteral("Arquivo %1").arg(suffix);
    }
    const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    if (index.column() == 1 && !files->isDir(source))
      return brazil.formattedDataSize(files->size(source));
    if (index.column() == 3) return brazil.toString(files->lastModified(source), QStringLiteral("dd/MM/yyyy HH:mm"));
    return QIdentityProxyModel::data(index, role);
  }
};

}  // namespace

void UsePortugueseColumns(QFileDialog& dialog) {
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setProxyModel(new PortugueseColumns(&dialog));
  // The places on the left ("Computador") whole.
  if (auto* places = dialog.findChild<QWidget*>(QStringLiteral("sidebar")))
    places->setMinimumWidth(places->fontMetrics().horizontalAdvance(QStringLiteral("Computador")) +
                            places->fontMetrics().height() * 3);
  // Size, type and date whole; the names take the rest and are elided last.
  if (auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
    QHeaderView& header = *view->header();
    header.setStretchLastSection(false);
    header.setSectionResizeMode(0, QHeaderView::Stretch);
    for (int column = 1; column < header.count(); ++column)
      header.setSectionResizeMode(column, QHeaderView::ResizeToContents);
  }
}

std::optional<QString> Dialogs::inputBox(const QString& caption, const QString& prompt) {
  // Only the main window asks; owned by it, every box opens centred over it.
  QWidget* owner = MainWindow();
  QInputDialog box(owner ? owner : QApplication::activeWindow(), kBoxFlags);
  box.setWindowTitle(caption);
  box.setLabelText(prompt);
  box.setTextValue(QString());
  // One fixed size, the same width whatever the prompt: the boxes of one
  // command open at the same place, and their caption has room.
  box.adjustSize();  // builds the box's layout, which would otherwise size it
  box.layout()->setSizeConstraint(QLayout::SetDefaultConstraint);
  box.setFixedSize(BoxWidth(box), box.sizeHint().height());
  if (box.exec() != QDialog::Accepted) return std::nullopt;
  return box.textValue();
}

void Dialogs::information(const QString& text) { ShowBox(QMessageBox::NoIcon, text); }

void Dialogs::error(const QString& text, const QString& detail) {
  ShowBox(QMessageBox::Critical, text, detail);
}

void Dialogs::warning(const QString& text) { ShowBox(QMessageBox::Warning, text); }

void Dialogs::execModal(QDialog& dialog) { dialog.exec(); }

QString Dialogs::saveTarget(const QString& folder, const QString& caption, const QString& suggested,
                            const QStringList& filters, int* filter, int directoryFilter) {
  // Qt's own dialog, so every platform shows the same filters. A folder is
  // named like a file (a name typed there is created), since a dialog in
  // folder mode drops the filters and could not switch back.
  // In the league's folder, beside its files.
  QFileDialog box(QApplication::activeWindow(), caption, folder);
  UsePortugueseColumns(box);
  box.setAcceptMode(QFileDialog::AcceptSave);
  box.setFileMode(QFileDialog::AnyFile);
  box.setNameFilters(filters);
  int chosen = filter && *filter >= 0 && *filter < filters.size() ? *filter : 0;
  const auto follow = [&](const QString& name) {
    chosen = int(filters.indexOf(name));
    // The suffix of "Name (*.csv)" is added to a name typed without one.
    const qsizetype star = name.indexOf(QStringLiteral("(*."));
    box.setDefaultSuffix(chosen == directoryFilter || star < 0 ? QString()
                                                                : name.mid(star + 3).chopped(1));
  };
  QObject::connect(&box, &QFileDialog::filterSelected, follow);
  if (!filters.isEmpty()) {
    box.selectNameFilter(filters[chosen]);
    follow(filters[chosen]);
  }
  box.selectFile(suggested);
  if (box.exec() != QDialog::Accepted || box.selectedFiles().isEmpty()) return {};
  if (filter) *filter = chosen;
  return box.selectedFiles().first();
}

QString Dialogs::openSource(const QString& folder, const QString& caption, const QStringList& filters) {
  QFileDialog box(QApplication::activeWindow(), caption, folder);
  UsePortugueseColumns(box);
  box.setAcceptMode(QFileDialog::AcceptOpen);
  box.setFileMode(QFileDialog::ExistingFile);
  box.setNameFilters(filters);
  if (box.exec() != QDialog::Accepted || box.selectedFiles().isEmpty()) return {};
  return box.selectedFiles().first();
}

QString Dialogs::openFolder(const QString& caption, const QString& start) {
  QFileDialog box(QApplication::activeWindow(), caption, start);
  UsePortugueseColumns(box);
  box.setAcceptMode(QFileDialog::AcceptOpen);
  box.setFileMode(QFileDialog::Directory);
  box.setOption(QFileDialog::ShowDirsOnly);
  if (box.exec() != QDialog::Accepted || box.selectedFiles().isEmpty()) return {};
  return box.selectedFiles().first();
}

Dialogs::Unsaved Dialogs::askUnsaved(const QString& text) {
  QMessageBox box(QMessageBox::Warning, QString::fromUtf8(kBoxTitle), text,
                  QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, MessageOwner());
  box.setWindowFlags(kBoxFlags);
  box.setDefaultButton(QMessageBox::Save);
  switch (box.exec()) {
    case QMessageBox::Save:
      return Unsaved::Save;
    case QMessageBox::Discard:
      return Unsaved::Discard;
    default:
      return Unsaved::Cancel;
  }
}

Dialogs& dialogs() { return *g_current; }

void SetDialogs(Dialogs* replacement) { g_current = replacement ? replacement : &g_qtDialogs; }

void Dialogs::printPreview(QPrinter& printer, const std::function<void(QPrinter&)>& paint) {
  QPrintPreviewDialog preview(&printer, QApplication::activeWindow());
  preview.setWindowTitle(QStringLiteral("Imprimir"));
  QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview, [&](QPrinter* p) { paint(*p); });
  preview.exec();
}

bool Guarded(const std::function<void()>& body) {
  QString text;
  try {
    body();
    return true;
  } catch (const std::exception& e) {
    text = ErrorText(e);
  }
  dialogs().error(text);
  return false;
}

QString NoticeText(const zv::ReadNotices& notices) {
  const QString file = QFileInfo(QString::fromLocal8Bit(notices.file)).fileName();
  QStringList lines;
  if (notices.bareLineFeeds)
    lines << file + QStringLiteral(": as linhas terminam só em LF, sem CR; "
                                   "o arquivo foi lido como uma linha só.");
  if (!notices.unmatchedLines.empty()) {
    QStringList numbers;
    for (int line : notices.unmatchedLines) numbers << QString::number(line);
    lines << file + QStringLiteral(": nenhum time com o nome das linhas ") + numbers.join(", ") +
                 QStringLiteral("; guardados como sem time.");
  }
  if (notices.droppedLines > 0)
    lines << file + QStringLiteral(": %1 linha(s) além do limite foram ignoradas.")
                        .arg(notices.droppedLines);
  if (notices.missingNames > 0)
    lines << file + QStringLiteral(": faltam %1 nome(s) de time para os %2; esses times ficam sem nome.")
                        .arg(notices.missingNames)
                        .arg(notices.namesExpected);
  if (notices.ShortOfValues()) {
    lines << file + (notices.valuesAreGames ? QStringLiteral(": o arquivo termina após %1 dos %2 jogos; "
                                            "as outras posições ficam vazias.")
                           : QStringLiteral(": o arquivo termina após %1 das %2 distâncias; "
                                            "as que faltam valem 0."))
                        .arg(notices.valuesRead)
                        .arg(notices.valuesExpected);
  }
  return lines.join(QLatin1Char('\n'));
}

void ShowNotices(const zv::ReadNotices& notices) {
  const QString text = NoticeText(notices);
  if (!text.isEmpty()) dialogs().warning(text);
}
