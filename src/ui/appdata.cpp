// The helpers that turn the shared data into text for the windows.
#include "appdata.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QtGlobal>

#include "io/encoding.h"
#include "io/formats.h"
#include "session.h"

namespace {
QString g_settingsFile;
}  // namespace

std::unique_ptr<QSettings> DesktopSettings() {
  if (!g_settingsFile.isEmpty()) return std::make_unique<QSettings>(g_settingsFile, QSettings::IniFormat);
  return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                     QStringLiteral("Zuvodevezi"), QStringLiteral("Zuvodevezi"));
}

void UseSettingsFile(const QString& path) { g_settingsFile = path; }

bool DesignedTexts(const zv::League& league) { return zv::Is2002(league); }

QString LeagueTitle(const Session& session) {
  const zv::Tournament& t = session.data();
  if (DesignedTexts(t.league)) return {};
  if (!t.league.Name.empty()) return QString::fromUtf8(t.league.Name);
  return QFileInfo(QDir(QString::fromLocal8Bit(session.WorkDir())).absolutePath()).fileName();
}

QString ShownName(const std::string& cp1252) { return QString::fromUtf8(zv::Cp1252ToUtf8(cp1252)); }

QString RealText(double value) { return QString::fromUtf8(zv::FloatToStr(value)); }

QString DistanceText(double kilometres) { return RealText(kilometres) + QStringLiteral(" Km"); }

QString NumberText(double value, int decimals) { return QLocale().toString(value, 'f', decimals); }

QString KmText(double km) { return NumberText(km) + QStringLiteral(" km"); }

QString PercentText(double value, int decimals) {
  return NumberText(value, decimals) + QStringLiteral(" %");
}

QString MeasuresLine(const zv::Tournament& t) {
  QString line = QStringLiteral("Tabela atual: %1 · NI2 %2 · NI3 %3")
                     .arg(KmText(t.TotalDistance), QLocale().toString(t.NI2), QLocale().toString(t.NI3));
  // A league's own rules (home runs, repeats, grounds, mirror) broken, in one count.
  const zv::League& l = t.league;
  if (l.MaxHomeRun > 0 || l.NoRepeat || l.Turns == 2 || l.Mirrored)
    line += QStringLiteral(" · liga %1").arg(QLocale().toString(t.LeagueBreaks()));
  return line;
}

void UsePortuguese() {
  static bool done = false;
  if (done || !QCoreApplication::instance()) return;
  done = true;
  QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
  // Without the translations installed Qt's texts stay in English; nothing else changes.
  auto* qt = new QTranslator(QCoreApplication::instance());
  if (qt->load(QLocale(QLocale::Portuguese, QLocale::Brazil), QStringLiteral("qtbase"),
               QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QCoreApplication::installTranslator(qt);
}

void InitResources() {
  static bool done = false;
  if (done) return;
  done = true;
  Q_INIT_RESOURCE(emblem);
}
