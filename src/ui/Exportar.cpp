// The desktop's export command: the file dialog's filter decides the form,
// and the iCalendar one asks for a folder; the command writes it.
#include "Exportar.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include "appdata.h"
#include "commands/export.h"
#include "commands/tables.h"
#include "dialogs.h"
#include "session.h"

void ExportTable(Session& session) {
  zv::Tournament& data = session.data();
  zv::RequireClubs(data);  // refused before a file is asked for
  const QStringList filters = {
      QStringLiteral("Planilha CSV (*.csv)"),
      QStringLiteral("Calendários iCalendar: nome de uma pasta nova, um arquivo .ics por time"),
      QStringLiteral("RobinX XML (*.xml)"),
  };
  int filter = int(zv::ExportFormat::Csv);
  const QString target = dialogs().saveTarget(session.Folder(), QStringLiteral("Exportar a tabela"),
                                              QStringLiteral("tabela.csv"), filters, &filter,
                                              int(zv::ExportFormat::Ics));
  if (target.isEmpty()) return;
  const zv::ExportFormat format =
      filter == int(zv::ExportFormat::Ics) || filter == int(zv::ExportFormat::RobinX)
          ? zv::ExportFormat(filter)
          : zv::ExportFormat::Csv;
  // A file export never replaces one of the league's own files.
  if (format != zv::ExportFormat::Ics)
    zv::RefuseLeagueFile(data.league, session.WorkDir(), QFile::encodeName(target).toStdString());
  zv::ReadNotices notices;
  const std::vector<std::string> files =
      zv::ExportTable(data, format, QFile::encodeName(target).toStdString(), session.WorkDir(), &notices,
                      session.RulesInForce());
  ShowNotices(notices);
  if (format == zv::ExportFormat::Ics)
    dialogs().information(QStringLiteral("%1 calendários gravados em %2.")
                              .arg(files.size())
                              .arg(QDir::toNativeSeparators(target)));
  else
    dialogs().information(QStringLiteral("Tabela gravada em %1.").arg(QDir::toNativeSeparators(target)));
}
