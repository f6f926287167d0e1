// The desktop's wording of the core's errors: the core keeps its English
// messages for the command line (scripts read them); the windows show each
// one in Portuguese, from the catalog, with the file and line it concerns.
#pragma once

#include <QString>
#include <exception>

#include "model/messages.h"

// One core message in Portuguese, its places filled as in English. A plain
// text is given as it is, unless it is the whole English of a form without
// places (a message some code still writes out).
QString PortugueseMessage(const zv::Message& message);

// The whole text of an error box: "times.txt, linha 3: valor numérico
// inválido." Ends in a full stop.
QString ErrorText(const std::exception& e);
