// What the window tests share: Qt's offscreen notices kept quiet, the menu's
// actions by name, and each test run in a folder of its own holding copies
// of the shipped input files, its dialogs answered from a script.
#pragma once

#include <QAction>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "Principal.h"
#include "appdata.h"
#include "desktop.h"
#include "scripted_dialogs.h"

namespace uitest {

// The offscreen platform says it cannot raise windows or pass on size hints;
// that is no fault of the windows, so those lines are dropped.
inline QtMessageHandler g_defaultHandler = nullptr;
inline void QuietHandler(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (text.startsWith(QStringLiteral("This plugin does not support"))) return;
  g_defaultHandler(type, context, text);
}
inline void QuietenOffscreenNotices() { g_defaultHandler = qInstallMessageHandler(QuietHandler); }

inline QAction* Menu(const char* objectName) {
  return Zuvodevezi->findChild<QAction*>(QString::fromLatin1(objectName));
}

class WorkFolder {
 protected:
  std::unique_ptr<QTemporaryDir> dir_;
  QString home_;
  ScriptedDialogs script_;

  // Creates the windows as the program does and shows the main one.
  void Start() {
    CreateWindows();
    Zuvodevezi->show();
  }

  void WriteFile(const QString& name, const QByteArray& bytes) {
    QFile f(dir_->filePath(name));
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
  }

  // Before each test: a fresh session, scripted dialogs, and a new working
  // folder with only the three input files (data/ may also hold reports).
  void EnterWorkFolder() {
    NewSession();
    script_ = ScriptedDialogs{};
    SetDialogs(&script_);
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    const QDir data(QStringLiteral(ZV_DATA_DIR));
    for (const char* f : {"times.txt", "Estadios.txt", "Campeonato_2002.txt"})
      QVERIFY(QFile::copy(data.filePath(QLatin1String(f)), dir_->filePath(QLatin1String(f))));
    home_ = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir_->path()));
    // Settings of the test's own: a planner's last league never reaches a
    // test, nor a test's his.
    UseSettingsFile(dir_->filePath(QStringLiteral("settings.ini")));
  }

  // After each test: the windows and the session, the dialogs and the folder
  // gone, the working directory as it was.
  void LeaveWorkFolder() {
    CloseDesktop();
    SetDialogs(nullptr);
    QDir::setCurrent(home_);
    dir_.reset();
  }
};

}  // namespace uitest
