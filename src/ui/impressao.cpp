// The printed table: HTML laid out by Qt's text document on the printer's
// pages, each page drawn with its own header; the same for a preview and a PDF.
#include "impressao.h"

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QTextDocument>
#include <cerrno>
#include <memory>

#include "appdata.h"
#include "commands/tables.h"
#include "dialogs.h"
#include "session.h"
#include "export/club_measures.h"
#include "export/facts_2002.h"
#include "export/game_legs.h"
#include "io/file_error.h"
#include "io/readers.h"
#include "model/error.h"

namespace {

constexpr const char* kProgram = "Zidizuzade Deviruzera";

// "2002-08-10" as "10/08/2002"; "" stays "".
QString DateShown(const std::string& iso) {
  if (iso.size() != 10) return QString::fromStdString(iso);
  return QString::fromStdString(iso.substr(8, 2) + "/" + iso.substr(5, 2) + "/" + iso.substr(0, 4));
}

QString Name(const zv::Tournament& t, int32_t club) { return ShownName(zv::SideName(t, club)).toHtmlEscaped(); }

QString Stadium(const zv::Tournament& t, int32_t host) {
  return zv::IsLeagueClub(t, host) ? ShownName(t.StadiumNames[host]).toHtmlEscaped() : QString();
}

const char* const kStyle =
    "<style>h2 { font-size: 13pt; margin-top: 10px; margin-bottom: 4px; }"
    "table { border-collapse: collapse; } td, th { padding: 2px 8px; }"
    "th { text-align: left; border-bottom: 1px solid #000; }</style>";

}  // namespace

std::unique_ptr<zv::Tournament> DataWithStadiums(const Session& session) {
  auto t = std::make_unique<zv::Tournament>(session.data());
  try {
    zv::LoadStadiums(*t, zv::JoinPath(session.WorkDir(), zv::kStadiumsFile));
  } catch (const zv::Error&) {
    // Printed without stadiums; a run or an export tells what is wrong with the file.
  }
  return t;
}

PrintedTable RoundsPrinted(const zv::Tournament& t) {
  QString html = QString::fromLatin1(kStyle);
  for (int k = 1; k <= t.Rounds(); ++k) {
    const QString date = DateShown(zv::RoundDateOf(t, k));
    html += QStringLiteral("<h2>Rodada %1%2</h2>").arg(k).arg(date.isEmpty() ? QString() : QStringLiteral(" – ") + date);
    // The same columns in every round, so that the rounds read as one list.
    html += QStringLiteral("<table width=\"100%\"><tr><th width=\"9%\">Jogo</th><th width=\"27%\">Mandante</th>"
                           "<th width=\"4%\"></th><th width=\"27%\">Visitante</th><th width=\"33%\">Estádio</th></tr>");
    for (int l = 1; l <= t.Slots(); ++l) {
      const zv::GameSlot& g = t.Schedule[l][k];
      if (zv::IsEmpty(g)) continue;
      html += QStringLiteral("<tr><td>%1</td><td>%2</td><td>X</td><td>%3</td><td>%4</td></tr>")
                  .arg(l)
                  .arg(Name(t, zv::HostOf(g)), Name(t, zv::GuestOf(g)), Stadium(t, zv::HostOf(g)));
    }
    html += QStringLiteral("</table>");
  }
  return {QStringLiteral("Tabela por rodadas"), html, {}};
}

PrintedTable ClubSeasonPrinted(const zv::Tournament& t, int32_t club) {
  auto legs = std::make_unique<zv::CellLegs>();
  zv::ComputeLegs(t, *legs);
  QString html = QString::fromLatin1(kStyle);
  html += QStringLiteral("<h2>%1</h2>").arg(Name(t, club));
  html += QStringLiteral("<table width=\"100%\"><tr><th>Data</th><th>Rodada</th><th>Adversário</th><th>Mando</th>"
                         "<th>Estádio</th><th>km</th><th>Viagem</th></tr>");
  int trip = 0, km = 0;
  bool wasAway = false;
  for (const zv::Visit& v : zv::ClubGames(t, club)) {
    const zv::GameSlot& g = t.Schedule[v.slot][v.round];
    const int32_t other = v.away ? zv::HostOf(g) : zv::GuestOf(g);
    if (v.away && !wasAway) ++trip;  // each run of away games leaves home once
    wasAway = v.away;
    const int32_t leg = legs->km[v.slot][v.round][club];
    km += leg;
    html += QStringLiteral("<tr><td>%1</td><td>%2</td><td>%3</td><td>%4</td><td>%5</td><td align=\"right\">%6</td>"
                           "<td align=\"right\">%7</td></tr>")
                .arg(DateShown(zv::RoundDateOf(t, v.round)))
                .arg(v.round)
                .arg(Name(t, other), v.away ? QStringLiteral("fora") : QStringLiteral("casa"), Stadium(t, v.venue),
                     NumberText(leg), v.away ? QString::number(trip) : QString());
  }
  html += QStringLiteral("<tr><th></th><th></th><th>Total</th><th></th><th></th><th align=\"right\">%1</th>"
                         "<th align=\"right\">%2</th></tr></table>")
              .arg(NumberText(km))
              .arg(trip);
  return {QStringLiteral("Temporada de ") + ShownName(zv::SideName(t, club)), html, {}};
}

void SetUpPage(QPrinter& printer) {
  printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 15, 15, 15),
                                    QPageLayout::Millimeter));
}

int Print(QPrinter& printer, const PrintedTable& what) {
  QTextDocument doc;
  doc.documentLayout()->setPaintDevice(&printer);
  doc.setDefaultFont(QFont(QStringLiteral("DejaVu Sans"), 10));
  doc.setHtml(what.html);
  const QRect area = printer.pageLayout().paintRectPixels(printer.resolution());
  QFont headerFont(QStringLiteral("DejaVu Sans"), 8);
  const QFontMetrics metrics(headerFont, &printer);
  const int header = metrics.height() * 2;
  const QSizeF body(area.width(), area.height() - header);
  doc.setPageSize(body);
  const int pages = doc.pageCount();
  const QString& league = what.league;
  const QString left = QString::fromLatin1(kProgram) + (league.isEmpty() ? QStringLiteral(" – Campeonato 2002")
                                                                         : QStringLiteral(" – ") + league) +
                       QStringLiteral(" – ") + what.title;
  QPainter painter;
  if (!painter.begin(&printer)) return 0;
  for (int page = 0; page < pages; ++page) {
    if (page > 0) printer.newPage();
    painter.save();
    painter.setFont(headerFont);
    const QRect line(0, 0, area.width(), metrics.height());
    painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter, left);
    painter.drawText(line, Qt::AlignRight | Qt::AlignVCenter,
                     QStringLiteral("página %1 de %2").arg(page + 1).arg(pages));
    painter.drawLine(0, metrics.height() + metrics.height() / 4, area.width(), metrics.height() + metrics.height() / 4);
    painter.translate(0, header - page * body.height());
    doc.drawContents(&painter, QRectF(0, page * body.height(), body.width(), body.height()));
    painter.restore();
  }
  painter.end();
  return pages;
}

void PrintWithPreview(const Session& session, PrintedTable what) {
  what.league = LeagueTitle(session);
  QPrinter printer(QPrinter::HighResolution);
  SetUpPage(printer);
  dialogs().printPreview(printer, [&](QPrinter& p) { Print(p, what); });
}

bool SavePdfAsked(const Session& session, PrintedTable what, const QString& suggested) {
  what.league = LeagueTitle(session);
  int filter = 0;
  const QString target = dialogs().saveTarget(session.Folder(), QStringLiteral("Salvar em PDF"), suggested,
                                              {QStringLiteral("Documento PDF (*.pdf)")}, &filter);
  if (target.isEmpty()) return false;
  return Guarded([&] {
    const std::string path = QFile::encodeName(target).toStdString();
    zv::RefuseLeagueFile(session.data().league, session.WorkDir(), path);
    QFile::remove(target + QStringLiteral(".tmp"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    // Written beside the target and then put in its place: a failed print
    // leaves an older file whole.
    printer.setOutputFileName(target + QStringLiteral(".tmp"));
    SetUpPage(printer);
    const int pages = Print(printer, what);
    QFile written(target + QStringLiteral(".tmp"));
    if (pages == 0 || !written.exists() || written.size() == 0) {
      written.remove();
      throw zv::Error(zv::FileErrorText(EACCES), path);
    }
    QFile::remove(target);
    if (!written.rename(target)) throw zv::Error(zv::FileErrorText(EACCES), path);
  });
}
