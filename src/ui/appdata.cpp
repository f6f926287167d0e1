// Definition of the shared data and of the helpers that turn it into text
// for the windows.
#include "appdata.h"

#include <QtGlobal>

#include "io/encoding.h"
#include "io/formats.h"

zv::Tournament Data;

QString ShownName(const std::string& cp1252) { return QString::fromUtf8(zv::Cp1252ToUtf8(cp1252)); }

QString RealText(double value) { return QString::fromUtf8(zv::FloatToStr(value)); }

QString DistanceText(double kilometres) { return RealText(kilometres) + QStringLiteral(" Km"); }

void InitResources() {
  static bool done = false;
  if (done) return;
  done = true;
  Q_INIT_RESOURCE(emblem);
}
