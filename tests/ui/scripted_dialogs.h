// Dialogs answered from a script, so that no test or tool waits for a click:
// input boxes take their answers from a queue, messages are only recorded.
#pragma once

#include <QDialog>
#include <QList>
#include <QPrinter>
#include <QStringList>

#include "dialogs.h"

class ScriptedDialogs : public Dialogs {
 public:
  QStringList answers;   // next input box answers; "" stands for Cancel, kEmptyAnswer for OK on nothing
  QStringList captions;  // of every input box asked
  QStringList prompts;
  QStringList infos;
  QStringList errors;
  QStringList details;  // of the errors that named a file
  QStringList warnings;
  QList<QDialog*> modals;  // windows shown modally, still open

  std::optional<QString> inputBox(const QString& caption, const QString& prompt) override {
    captions << caption;
    prompts << prompt;
    const QString answer = answers.isEmpty() ? QString() : answers.takeFirst();
    if (answer.isEmpty()) return std::nullopt;
    return answer == kEmptyAnswer ? QString() : answer;
  }
  static constexpr const char* kEmptyAnswer = "<OK with nothing typed>";
  void information(const QString& text) override {
    infos << text;
    if (onInformation) onInformation();
  }
  void error(const QString& text, const QString& detail) override {
    errors << text;
    if (!detail.isEmpty()) details << detail;
  }
  void warning(const QString& text) override { warnings << text; }
  // The print preview, printed at once to a PDF at previewFile ("" keeps
  // Qt's printer and paints nothing); previews counts the calls.
  QString previewFile;
  int previews = 0;
  void printPreview(QPrinter& printer, const std::function<void(QPrinter&)>& paint) override {
    ++previews;
    if (previewFile.isEmpty()) return;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(previewFile);
    paint(printer);
  }
  // Modal but not blocking: the caller inspects the window, then closes it.
  void execModal(QDialog& dialog) override {
    modals << &dialog;
    dialog.setModal(true);
    dialog.show();
  }

  // Next answers of saveTarget: a path ("" stands for Cancel) and the filter chosen.
  QStringList targets;
  QList<int> targetFilters;
  QStringList targetCaptions;
  QStringList targetFolders;  // where each file dialog would open
  QString saveTarget(const QString& folder, const QString& caption, const QString& /*suggested*/,
                     const QStringList& /*filters*/, int* filter, int /*directoryFilter*/) override {
    targetCaptions << caption;
    targetFolders << folder;
    if (filter && !targetFilters.isEmpty()) *filter = targetFilters.takeFirst();
    return targets.isEmpty() ? QString() : targets.takeFirst();
  }

  // Next answers of openSource ("" stands for Cancel).
  QStringList sources;
  QString openSource(const QString& folder, const QString& caption, const QStringList& /*filters*/) override {
    targetCaptions << caption;
    targetFolders << folder;
    return sources.isEmpty() ? QString() : sources.takeFirst();
  }
  // Next answers of openFolder ("" stands for Cancel).
  QStringList folders;
  QString openFolder(const QString& caption, const QString& /*start*/) override {
    targetCaptions << caption;
    return folders.isEmpty() ? QString() : folders.takeFirst();
  }
  // Next answers when unsaved work would be lost; Discard when none is left.
  QList<Unsaved> unsavedAnswers;
  QStringList unsavedQuestions;
  Unsaved askUnsaved(const QString& text) override {
    unsavedQuestions << text;
    return unsavedAnswers.isEmpty() ? Unsaved::Discard : unsavedAnswers.takeFirst();
  }

  std::function<void()> onInformation;  // e.g. to look at the bar at a run's notice
};
