// The core's messages in Portuguese: each form as the catalog words it, the
// places (names, numbers, other messages) filled as in English.
#include "messages.h"

#include <QFileInfo>
#include <new>

#include "commands/run.h"
#include "message_catalog.h"
#include "model/error.h"

namespace {

std::string_view FormOf(zv::MessageId id) {
  const char* form = PortugueseForm(id);
  return form ? std::string_view(form) : zv::EnglishForm(id);
}

// The form whose whole English, without places, is text.
const zv::MessageId* FormWithText(const std::string& text) {
  static const std::vector<zv::MessageId> bare = [] {
    std::vector<zv::MessageId> out;
    for (int i = 0; i < zv::kMessageForms; ++i)
      if (zv::EnglishForm(zv::MessageId(i)).find('{') == std::string_view::npos) out.push_back(zv::MessageId(i));
    return out;
  }();
  for (const zv::MessageId& id : bare)
    if (zv::EnglishForm(id) == text) return &id;
  return nullptr;
}

// A file's message names its line first; the box names the line itself.
const zv::Message& WithoutLine(const zv::Message& m, int line) {
  const bool atLine = !m.plain() && m.id() == zv::MessageId::AtLine && m.args().size() == 2;
  return line > 0 && atLine && m.args()[0].plain() && m.args()[0].text() == std::to_string(line) ? m.args()[1] : m;
}

}  // namespace

QString PortugueseMessage(const zv::Message& message) {
  if (message.plain()) {
    const zv::MessageId* id = FormWithText(message.text());
    const std::string_view text = id ? FormOf(*id) : std::string_view(message.text());
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
  }
  return QString::fromStdString(message.Text(FormOf));
}

QString ErrorText(const std::exception& e) {
  QString text;
  if (const auto* error = dynamic_cast<const zv::Error*>(&e)) {
    text = PortugueseMessage(WithoutLine(error->message(), error->line()));
    QString place = QFileInfo(QString::fromLocal8Bit(error->file())).fileName();
    if (place.isEmpty()) place = QString::fromLocal8Bit(error->file());
    if (error->line() > 0) place += QStringLiteral(", linha %1").arg(error->line());
    if (place.isEmpty() && !text.isEmpty()) text[0] = text[0].toUpper();
    if (!place.isEmpty()) text = place + QStringLiteral(": ") + text;
    if (dynamic_cast<const zv::ReportNotWritten*>(&e))
      text = QStringLiteral("A tabela encontrada foi mantida, mas o relatório não foi gravado (%1)")
                 .arg(text);
  } else if (dynamic_cast<const std::bad_alloc*>(&e)) {
    text = QStringLiteral("memória insuficiente");
  } else {
    text = PortugueseMessage(zv::Message::Plain(e.what()));
    if (!text.isEmpty()) text[0] = text[0].toUpper();
  }
  if (!text.endsWith(QLatin1Char('.'))) text += QLatin1Char('.');
  return text;
}
