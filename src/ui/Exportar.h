// "Exportar...": asks where to write the current table and in which form
// (CSV, iCalendar files in a folder, RobinX XML), then writes it.
#pragma once

class Session;

// The forms in the file dialog's order are zv::ExportFormat's. Throws
// zv::Error when a writer fails; Cancel writes nothing.
void ExportTable(Session& session);
