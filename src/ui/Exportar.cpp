// The desktop's export command over the core's writers; the file dialog's
// filter decides the form, and the iCalendar one asks for a folder.
#include "Exportar.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include "Restricoes.h"
#include "appdata.h"
#include "dialogs.h"
#include "export/writers.h"

void ExportTable() {
  const QStringList filters = {
      QStringLiteral("Planilha CSV (*.csv)"),
      QStringLiteral("Calendários iCalendar: nome de uma pasta nova, um arquivo .ics por time"),
      QStringLiteral("RobinX XML (*.xml)"),
  };
  int filter = int(ExportForm::Csv);
  const QString target = dialogs().saveTarget(QStringLiteral("Exportar a tabela"),
                                              QStringLiteral("tabela.csv"), filters, &filter,
                                              int(ExportForm::Ics));
  if (target.isEmpty()) return;
  const std::string path = QFile::encodeName(target).toStdString();
  switch (ExportForm(filter)) {
    case ExportForm::Ics: {
      QDir().mkpath(target);
      const size_t files = zv::ExportIcs(Data, path).size();
      dialogs().information(
          QStringLiteral("%1 calendários gravados em %2.").arg(files).arg(QDir::toNativeSeparators(target)));
      return;
    }
    case ExportForm::RobinX:
      zv::ExportRobinX(Data, path, RulesInForce());
      break;
    case ExportForm::Csv:
    default:
      zv::ExportCsv(Data, path, RulesInForce());
      break;
  }
  dialogs().information(QStringLiteral("Tabela gravada em %1.").arg(QDir::toNativeSeparators(target)));
}
