// Qt implementation of the dialogs, the handlers' error reporting and the
// wording of the readers' notices.
#include "dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QStringList>

#include "model/error.h"

namespace {

// The title of every message box, as the application's own name.
const char* const kBoxTitle = "Zuvodevezi";

Dialogs g_qtDialogs;
Dialogs* g_current = &g_qtDialogs;

void ShowBox(QMessageBox::Icon icon, const QString& text, const QString& detail = {}) {
  QMessageBox box(icon, QString::fromUtf8(kBoxTitle), text, QMessageBox::Ok,
                  QApplication::activeWindow());
  if (!detail.isEmpty()) box.setInformativeText(detail);
  box.exec();
}

}  // namespace

QString Dialogs::inputBox(const QString& caption, const QString& prompt) {
  QInputDialog box(QApplication::activeWindow());
  box.setWindowTitle(caption);
  box.setLabelText(prompt);
  box.setTextValue(QString());
  return box.exec() == QDialog::Accepted ? box.textValue() : QString();
}

void Dialogs::information(const QString& text) { ShowBox(QMessageBox::NoIcon, text); }

void Dialogs::error(const QString& text, const QString& detail) {
  ShowBox(QMessageBox::Critical, text, detail);
}

void Dialogs::warning(const QString& text) { ShowBox(QMessageBox::Warning, text); }

void Dialogs::execModal(QDialog& dialog) { dialog.exec(); }

QString Dialogs::saveTarget(const QString& caption, const QString& suggested,
                            const QStringList& filters, int* filter, int directoryFilter) {
  // Qt's own dialog, since a native one cannot turn into a folder chooser.
  QFileDialog box(QApplication::activeWindow(), caption);
  box.setOption(QFileDialog::DontUseNativeDialog);
  box.setAcceptMode(QFileDialog::AcceptSave);
  box.setNameFilters(filters);
  const auto follow = [&](const QString& chosen) {
    const bool folder = filters.indexOf(chosen) == directoryFilter;
    box.setFileMode(folder ? QFileDialog::Directory : QFileDialog::AnyFile);
    box.setOption(QFileDialog::ShowDirsOnly, folder);
    // The suffix of "Name (*.csv)" is added to a name typed without one.
    const qsizetype star = chosen.indexOf(QStringLiteral("(*."));
    box.setDefaultSuffix(folder || star < 0 ? QString() : chosen.mid(star + 3).chopped(1));
  };
  QObject::connect(&box, &QFileDialog::filterSelected, follow);
  const int initial = filter && *filter >= 0 && *filter < filters.size() ? *filter : 0;
  if (!filters.isEmpty()) {
    box.selectNameFilter(filters[initial]);
    follow(filters[initial]);
  }
  box.selectFile(suggested);
  if (box.exec() != QDialog::Accepted || box.selectedFiles().isEmpty()) return {};
  if (filter) *filter = int(filters.indexOf(box.selectedNameFilter()));
  return box.selectedFiles().first();
}

Dialogs& dialogs() { return *g_current; }

void SetDialogs(Dialogs* replacement) { g_current = replacement ? replacement : &g_qtDialogs; }

void Guarded(const std::function<void()>& body) {
  QString text;
  QString detail;
  try {
    body();
    return;
  } catch (const zv::Error& e) {
    text = QString::fromUtf8(e.what());
    if (!e.file().empty())
      detail = QStringLiteral("Arquivo: ") + QFileInfo(QString::fromLocal8Bit(e.file())).fileName();
  } catch (const std::exception& e) {
    text = QString::fromUtf8(e.what());
  }
  if (!text.endsWith(QLatin1Char('.'))) text += QLatin1Char('.');
  dialogs().error(text, detail);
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
  return lines.join(QLatin1Char('\n'));
}

void ShowNotices(const zv::ReadNotices& notices) {
  const QString text = NoticeText(notices);
  if (!text.isEmpty()) dialogs().warning(text);
}
