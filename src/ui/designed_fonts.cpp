// Font substitutions: the designed sans-serif face becomes a family with
// Arial's widths, Verdana a family drawn to Verdana's proportions.
#include "designed_fonts.h"

#include <QFont>
#include <QStringList>

void UseDesignedFonts() {
  static bool done = false;
  if (done) return;
  done = true;
  // Qt tries these in order, and only when the designed family is missing.
  QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                             {QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                              QStringLiteral("Arial")});
  QFont::insertSubstitutions(QStringLiteral("Verdana"),
                             {QStringLiteral("DejaVu Sans"), QStringLiteral("Bitstream Vera Sans")});
}
