// The desktop under test, made as the program makes it: the session first,
// then the windows over it. The windows go by the names the program's menus
// give them, so that a test reads as a planner's session.
#pragma once

#include <memory>

#include "Principal.h"
#include "session.h"

inline std::unique_ptr<Session> g_session;
inline TZuvodevezi* Zuvodevezi = nullptr;
inline TSolucao* Solucao = nullptr;
inline TTimes* Times = nullptr;
inline TDistancias* Distancias = nullptr;
inline TResultado* Resultado = nullptr;
inline TCBF* CBF = nullptr;
inline TAbout* About = nullptr;
inline TOtimizar* Otimizar = nullptr;
inline TComparacao* Comparacao = nullptr;
inline TConvergencia* Convergencia = nullptr;
inline TRotaTime* RotaTime = nullptr;
inline TRestricoes* Restricoes = nullptr;
inline TTabelaTime* TabelaTime = nullptr;

// The state the windows share.
inline Session& Desk() { return *g_session; }

namespace uitest {

// A fresh session, before any window.
inline void NewSession() { g_session = std::make_unique<Session>(); }

// The windows over the session, hidden, as the program creates them.
inline void CreateWindows() {
  Zuvodevezi = CreateForms(Desk()).release();
  const TZuvodevezi::Windows& w = Zuvodevezi->windows();
  Solucao = w.solucao;
  Times = w.times;
  Distancias = w.distancias;
  Resultado = w.resultado;
  CBF = w.cbf;
  About = w.about;
  Otimizar = w.otimizar;
  Comparacao = w.comparacao;
  Convergencia = w.convergencia;
  RotaTime = w.rotaTime;
  Restricoes = w.restricoes;
  TabelaTime = w.tabelaTime;
}

// The windows gone (the others go with the main one), then the session.
inline void CloseDesktop() {
  delete Zuvodevezi;
  Zuvodevezi = nullptr;
  Solucao = nullptr;
  Times = nullptr;
  Distancias = nullptr;
  Resultado = nullptr;
  CBF = nullptr;
  About = nullptr;
  Otimizar = nullptr;
  Comparacao = nullptr;
  Convergencia = nullptr;
  RotaTime = nullptr;
  Restricoes = nullptr;
  TabelaTime = nullptr;
  g_session.reset();
}

}  // namespace uitest
