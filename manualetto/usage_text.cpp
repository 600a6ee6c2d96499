// usage_text.cpp -- help and usage texts.
#include "manualetto/usage_text.h"

namespace manualetto {

// Holds the fixed Italian texts of the command line as string literals, so the views returned
// point at static storage and stay valid for the whole run. The help is a raw literal: its line
// breaks, indentation and quotes come out exactly as typed, and the closing delimiter on a line of
// its own gives the final line end. Commands and options are listed by hand here and again in the
// hint, so a change to one must be made in both.
std::string_view helpText() {
  return R"(Uso: manualetto COMANDO [N] [OPZIONI]

Il manualetto di passabanda: le tabelle dei passabasso prototipo normalizzati
(Ωn e Qn di ogni cella) e il numero minimo dei poli, da dare al percorso
manuale di passabanda.

Tabelle (n da 1 a 20):
  manualetto butterworth N
  manualetto chebisheff N --ripple R
  manualetto bessel N [--norm ritardo|3db|fase]
  manualetto ellittico N --ripple R --attenuazione A
Ordine minimo:
  manualetto ordine --ripple R --attenuazione A --selettivita S

Opzioni:
  --ripple R        ondulazione picco-picco in banda passante, in dB (R > 0)
  --attenuazione A  attenuazione minima in banda attenuata, in dB (A > R)
  --selettivita S   banda attenuata / banda passante del passabanda (S > 1),
                    cioè l'Ωs del passabasso prototipo
  --norm NORMA      normalizzazione di Bessel: ritardo (ritardo di gruppo 1 in
                    continua, il valore usato se manca), 3db (-3 dB a Ω=1),
                    fase (asintoto del Butterworth, fase a metà circa a Ω=1)
  --qbp Q --copione invece della tabella, le risposte per passabanda con il
                    QBP totale Q: manualetto butterworth 4 --qbp 10 --copione |
                    passabanda
  -h, --help        questo aiuto

Ogni cella è una riga "Ωn= ... Qn= ..." come in passabanda: i poli reali hanno
Qn= .5, gli zeri sull'asse jΩ Qn= 1000000. Il passabanda ha ordine 2n.
Stato d'uscita: 0 se tutto va bene, 2 per una riga di comando errata.
)";
}

// Adjacent literals join into one string, so each piece must carry its own \n; without it two rows
// would run together.
std::string_view usageHint() {
  return "Uso: manualetto butterworth|chebisheff|bessel|ellittico N [opzioni]\n"
         "     manualetto ordine --ripple R --attenuazione A --selettivita S\n"
         "Per l'aiuto: manualetto --help\n";
}

}  // namespace manualetto
