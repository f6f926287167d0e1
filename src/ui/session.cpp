// The desktop's shared state and the few things done to it as a whole: the
// rules read, a command's undo step, the steps taken back and again.
#include "session.h"

#include "dialogs.h"
#include "io/file_error.h"
#include "io/rules_file.h"
#include "messages.h"
#include "model/error.h"

Session::Session() : data_(std::make_unique<zv::Tournament>()) {
  // What shows the table shows the rules' state in it too.
  connect(this, &Session::RulesChanged, this, &Session::TableChanged);
}

void Session::LoadRules() {
  rules = zv::Rules{};
  rulesError.clear();
  rulesErrorLine = 0;
  try {
    rules = zv::LoadRulesIfPresent(data(), workDir_);
  } catch (const std::exception& e) {
    // The league stays open; the box says that it is open without rules.
    rulesError = ErrorText(e);
    const auto* error = dynamic_cast<const zv::Error*>(&e);
    rulesErrorLine = error && error->file() == zv::JoinPath(workDir_, zv::kRulesFile) ? error->line() : 0;
    dialogs().error(rulesError +
                    QStringLiteral(" Nenhuma restrição está em vigor até que o arquivo seja corrigido "
                                   "(EXIBIR, Restrições)."));
  }
}

void Session::TakeRules(zv::Rules edited) {
  rules = std::move(edited);
  rulesError.clear();
  rulesErrorLine = 0;
  emit RulesChanged();
}

void Session::Changing(const char* step, const std::function<void()>& body) {
  TableState before = TableState::Of(data());
  Guarded(body);  // a command stopped half-way may have changed the table too
  if (!(TableState::Of(data()) == before)) history.Changed(std::move(before), step);
  emit TableChanged();
}

bool Session::Undo() {
  if (!history.Undo(data())) return false;
  emit TableChanged();
  return true;
}

bool Session::Redo() {
  if (!history.Redo(data())) return false;
  emit TableChanged();
  return true;
}
