// "Exportar...": asks where to write the current table and in which form
// (CSV, iCalendar files in a folder, RobinX XML), then writes it.
#pragma once

// The three forms, in the order the file dialog offers them.
enum class ExportForm { Csv = 0, Ics = 1, RobinX = 2 };

// Throws zv::Error when a writer fails; Cancel writes nothing.
void ExportTable();
