// The small text helpers the windows share, and the desktop's settings.
#pragma once

#include <QSettings>
#include <QString>
#include <memory>
#include <string>

#include "model/tournament.h"

class Session;

// The 2002 championship's windows keep their designed texts: titles, the
// captions naming 2002, the round grid without dates. Another league's
// windows name it and its table as played.
bool DesignedTexts(const zv::League& league);
// The league's name for the title bars: its "nome", else its folder's name;
// empty for the 2002 championship, whose windows keep their designed titles.
QString LeagueTitle(const Session& session);

// What the desktop keeps between sessions (the last league folder opened): the
// user's settings, or the file UseSettingsFile named.
std::unique_ptr<QSettings> DesktopSettings();
// Tests keep their settings in a file of their own; "" goes back to the user's.
void UseSettingsFile(const QString& path);

// A club or stadium name as read (Windows-1252 bytes), ready to be shown.
QString ShownName(const std::string& cp1252);

// The value texts both result windows show: a real in the general format, and
// a distance with its unit.
QString RealText(double value);
QString DistanceText(double kilometres);

// Beside the specified windows numbers are written for a Brazilian reader,
// through the locale UsePortuguese makes the default: "343.900 km", "43,3 %".
QString NumberText(double value, int decimals = 0);
QString KmText(double km);
QString PercentText(double value, int decimals = 1);
// The measures of the current table in one line, for the main window; a
// league with rules of its own adds how many of them the table breaks.
QString MeasuresLine(const zv::Tournament& t);

// Qt's own texts (file dialogs, standard buttons) in Brazilian Portuguese, and
// that locale as the default for numbers. Once per program, after the
// application object exists.
void UsePortuguese();

// Registers the emblem picture held in this library's resource file.
void InitResources();
