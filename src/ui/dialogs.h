// The dialogs the windows ask through: input box, message boxes and the modal
// showing of a window. Tests swap in a scripted implementation.
#pragma once

#include <QString>
#include <QStringList>
#include <exception>
#include <functional>
#include <optional>

#include "io/readers.h"

class QDialog;
class QFileDialog;
class QPrinter;

class Dialogs {
 public:
  virtual ~Dialogs() = default;
  // Caption, prompt, an empty edit field, OK and Cancel; Cancel gives nullopt.
  virtual std::optional<QString> inputBox(const QString& caption, const QString& prompt);
  // A plain message with one OK button.
  virtual void information(const QString& text);
  // Error icon and OK; detail, when given, names the file concerned.
  virtual void error(const QString& text, const QString& detail = {});
  virtual void warning(const QString& text);
  // Shows the window and returns once it is closed.
  virtual void execModal(QDialog& dialog);
  // A file to write, starting in folder (the league's): the filters offered,
  // the one chosen comes back in *filter; under directoryFilter the name
  // typed is a folder's. "" on Cancel.
  virtual QString saveTarget(const QString& folder, const QString& caption, const QString& suggested,
                             const QStringList& filters, int* filter, int directoryFilter = -1);
  // A file to read, starting in folder, among those the filters show. "" on Cancel.
  virtual QString openSource(const QString& folder, const QString& caption, const QStringList& filters);
  // A folder to read, starting at start. "" on Cancel.
  virtual QString openFolder(const QString& caption, const QString& start);
  // Qt's print preview of what paint draws, printed from there (or to a PDF
  // through the printers it offers) when the planner says so.
  virtual void printPreview(QPrinter& printer, const std::function<void(QPrinter&)>& paint);
  // Work not saved would be lost: save it first, throw it away, or stay.
  enum class Unsaved { Save, Discard, Cancel };
  virtual Unsaved askUnsaved(const QString& text);
};

// Qt's file dialog with its type and date columns in Portuguese, whatever
// the system's locale: Qt has no Portuguese for "Folder", and writes dates
// in the system's language.
void UsePortugueseColumns(QFileDialog& dialog);

// The implementation in use; the Qt one unless a test installed its own.
Dialogs& dialogs();
// nullptr puts the Qt implementation back.
void SetDialogs(Dialogs* replacement);

// Runs a handler's body; an exception stops it and is shown as an error box
// in Portuguese, naming the file and line (ErrorText). False when it failed.
bool Guarded(const std::function<void()>& body);

// What a reader noticed (LF-only lines, unknown names, dropped lines) as one
// Portuguese text naming the file; empty when there is nothing to tell.
QString NoticeText(const zv::ReadNotices& notices);
// Shows NoticeText as a warning when it is not empty.
void ShowNotices(const zv::ReadNotices& notices);
