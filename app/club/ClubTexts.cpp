/*
 * Looks up the membership texts in six languages and formats plan prices with them. A text is
 * found by its key and by a language column; clubLanguageIndex turns a language id into that
 * column, and the other functions expect the column, not the id. Confusing the two picks a wrong
 * language without an error, as id 2 is English while column 2 is German. Lookups fall back
 * instead of failing, so callers get something to show. The table is constant, so calls share no
 * changing state.
 */
#include "app/club/ClubTexts.h"

#include <cstdlib>
#include <cstring>

namespace krd
{

namespace
{
// Sizes the texts of a row. A row with fewer texts would still compile and leave null pointers at
// its end, so adding a language means adding a text to every row as well as a case in
// clubLanguageIndex. Put it last, since the columns are addressed by number.
constexpr int languageCount = 6;
// Must stay the position of "en" in the column order below. It is the fallback column for texts
// and also decides the decimal sign and the place of the euro sign in formatPrice.
constexpr int englishIndex = 1;

// One text in all languages. Rows may stand in any order because clubText searches by key, but if
// a key appeared twice, only the first row would ever be found.
struct ClubTextRow
{
    // Compared exactly, including case. The compiler does not check the keys used by callers, so a
    // mistyped one shows up on the page as the key itself.
    const char* key;
    // Some texts hold a %s, which callers fill with juce::String::replace and not with a printf
    // function. A translation has to keep the placeholder as it is: without it the version or date
    // would silently vanish, and with two of them it would appear twice.
    const char* texts[languageCount]; // UTF-8: es, en, de, fr, it, pt
};

// Built into the program: no file, nothing allocated at start-up.
constexpr ClubTextRow clubTexts[] = {
    { "per_month", { "/mes", "/month", "/Monat", "/mois", "/mese", "/mês" } },
    { "subscription", { "Tu suscripción", "Your subscription", "Dein Abonnement", "Ton abonnement",
                        "Il tuo abbonamento", "A tua subscrição" } },
    { "sign_in", { "Inicia sesión para consultar Club", "Sign in to check Club", "Melde dich an, um Club zu prüfen",
                   "Connecte-toi pour consulter Club", "Accedi per controllare Club",
                   "Inicia sessão para consultar o Club" } },
    { "club_name", { "Club", "Club", "Club", "Club", "Club", "Club" } },
    { "plus_name", { "Club PLUS", "Club PLUS", "Club PLUS", "Club PLUS", "Club PLUS", "Club PLUS" } },
    { "no_sub", { "Sin suscripción", "No subscription", "Kein Abonnement", "Sans abonnement", "Nessun abbonamento",
                  "Sem subscrição" } },
    { "pending", { "Cancelación programada", "Cancellation scheduled", "Kündigung vorgemerkt",
                   "Résiliation programmée", "Cancellazione programmata", "Cancelamento agendado" } },
    { "expired", { "Caducada", "Expired", "Abgelaufen", "Expirée", "Scaduta", "Expirada" } },
    { "suspended", { "Suspendida por impago", "Suspended for non-payment", "Wegen Zahlungsrückstand ausgesetzt",
                     "Suspendue pour impayé", "Sospesa per mancato pagamento", "Suspensa por falta de pagamento" } },
    { "unavailable", { "Servicio temporalmente no disponible", "Service temporarily unavailable",
                       "Dienst vorübergehend nicht verfügbar", "Service temporairement indisponible",
                       "Servizio temporaneamente non disponibile", "Serviço temporariamente indisponível" } },
    { "until", { "Periodo pagado hasta %s", "Paid period until %s", "Bezahlter Zeitraum bis %s",
                 "Période payée jusqu'au %s", "Periodo pagato fino al %s", "Período pago até %s" } },
    { "cancel_until", { "Cancelación programada · Hasta %s", "Cancellation scheduled · Until %s",
                        "Kündigung vorgemerkt · Bis %s", "Résiliation programmée · Jusqu'au %s",
                        "Cancellazione programmata · Fino al %s", "Cancelamento agendado · Até %s" } },
    { "expired_on", { "El periodo pagado terminó el %s", "The paid period ended on %s",
                      "Der bezahlte Zeitraum endete am %s", "La période payée s'est terminée le %s",
                      "Il periodo pagato è terminato il %s", "O período pago terminou em %s" } },
    { "manage", { "GESTIONAR SUSCRIPCIÓN", "MANAGE SUBSCRIPTION", "ABONNEMENT VERWALTEN", "GÉRER L'ABONNEMENT",
                  "GESTISCI ABBONAMENTO", "GERIR SUBSCRIÇÃO" } },
    { "included", { "Plugins incluidos", "Included plugins", "Enthaltene Plugins", "Plugins inclus", "Plugin inclusi",
                    "Plugins incluídos" } },
    { "no_plugins", { "El servidor no confirma plugins de suscripción.",
                      "The server does not confirm any subscription plugins.",
                      "Der Server bestätigt keine Abo-Plugins.",
                      "Le serveur ne confirme aucun plugin d'abonnement.",
                      "Il server non conferma plugin in abbonamento.",
                      "O servidor não confirma plugins da subscrição." } },
    { "version_installed", { "Instalada %s", "Installed %s", "Installiert %s", "Installée %s", "Installata %s",
                             "Instalada %s" } },
    { "version_available", { "Disponible %s", "Available %s", "Verfügbar %s", "Disponible %s", "Disponibile %s",
                             "Disponível %s" } },
    { "version_not_installed", { "SIN INSTALAR", "NOT INSTALLED", "NICHT INSTALLIERT", "NON INSTALLÉ",
                                 "NON INSTALLATO", "NÃO INSTALADO" } },
    { "version_unknown", { "VERSIÓN DESCONOCIDA", "VERSION UNKNOWN", "VERSION UNBEKANNT", "VERSION INCONNUE",
                           "VERSIONE SCONOSCIUTA", "VERSÃO DESCONHECIDA" } },
    { "version_up_to_date", { "AL DÍA", "UP TO DATE", "AKTUELL", "À JOUR", "AGGIORNATO", "ATUALIZADO" } },
    { "version_update_available", { "ACTUALIZACIÓN DISPONIBLE", "UPDATE AVAILABLE", "UPDATE VERFÜGBAR",
                                    "MISE À JOUR DISPONIBLE", "AGGIORNAMENTO DISPONIBILE",
                                    "ATUALIZAÇÃO DISPONÍVEL" } },
    { "standalone_app_separate", { "App independiente %s: actualización separada.",
                                   "Standalone app %s: separate update.",
                                   "Eigenständige App %s: separates Update.",
                                   "Application autonome %s : mise à jour séparée.",
                                   "App autonoma %s: aggiornamento separato.",
                                   "App independente %s: atualização separada." } },
    { "club_preview_description", { "Disponible con una suscripción Club vigente.",
                                    "Available with a current Club subscription.",
                                    "Mit gültigem Club-Abonnement verfügbar.",
                                    "Disponible avec un abonnement Club en cours.",
                                    "Disponibile con un abbonamento Club attivo.",
                                    "Disponível com uma subscrição Club ativa." } },
    { "club_not_in_plan", { "Este plugin no está incluido en tu plan Club.",
                            "This plugin is not included in your Club plan.",
                            "Dieses Plugin ist nicht in deinem Club-Abo enthalten.",
                            "Ce plugin n'est pas inclus dans votre formule Club.",
                            "Questo plugin non è incluso nel tuo piano Club.",
                            "Este plugin não está incluído no teu plano Club." } },
    { "club_package_unavailable", { "Descarga no disponible. Actualiza Club.", "Download unavailable. Refresh Club.",
                                    "Download nicht verfügbar. Club aktualisieren.",
                                    "Téléchargement indisponible. Actualisez Club.",
                                    "Download non disponibile. Aggiorna Club.",
                                    "Transferência indisponível. Atualiza o Club." } },
    { "install_plugin", { "DESCARGAR E INSTALAR", "DOWNLOAD AND INSTALL", "LADEN UND INSTALLIEREN",
                          "TÉLÉCHARGER ET INSTALLER", "SCARICA E INSTALLA", "TRANSFERIR E INSTALAR" } },
    { "update_plugin", { "ACTUALIZAR", "UPDATE", "AKTUALISIEREN", "METTRE À JOUR", "AGGIORNA", "ATUALIZAR" } },
    { "reinstall_plugin", { "REINSTALAR", "REINSTALL", "NEU INSTALLIEREN", "RÉINSTALLER", "REINSTALLA",
                            "REINSTALAR" } },
    { "plugins_body", { "Plugins actuales y futuros elegibles", "Current and future eligible plugins",
                        "Aktuelle und künftige berechtigte Plugins", "Plugins actuels et futurs éligibles",
                        "Plugin attuali e futuri idonei", "Plugins atuais e futuros elegíveis" } },
    { "plus_extra", { "Presets, tutoriales, samples y recursos PLUS", "Presets, tutorials, samples and PLUS resources",
                      "Presets, Tutorials, Samples und PLUS-Inhalte", "Presets, tutoriels, samples et ressources PLUS",
                      "Preset, tutorial, sample e risorse PLUS", "Presets, tutoriais, samples e recursos PLUS" } },
    { "plus_title", { "Contenido exclusivo PLUS", "PLUS exclusive content", "Exklusive PLUS-Inhalte",
                      "Contenu exclusif PLUS", "Contenuto esclusivo PLUS", "Conteúdo exclusivo PLUS" } },
    { "plus_empty", { "Sin contenido PLUS confirmado por el servidor", "No PLUS content confirmed by the server",
                      "Keine vom Server bestätigten PLUS-Inhalte", "Aucun contenu PLUS confirmé par le serveur",
                      "Nessun contenuto PLUS confermato dal server", "Nenhum conteúdo PLUS confirmado pelo servidor" } },
    { "plus_need", { "Disponible solo con Club PLUS vigente", "Available only with a current Club PLUS plan",
                     "Nur mit gültigem Club PLUS verfügbar", "Disponible seulement avec Club PLUS en cours",
                     "Disponibile solo con Club PLUS vigente", "Disponível apenas com Club PLUS vigente" } },
    { "open_library", { "ABRIR BIBLIOTECA", "OPEN LIBRARY", "BIBLIOTHEK ÖFFNEN", "OUVRIR LA BIBLIOTHÈQUE",
                        "APRI LIBRERIA", "ABRIR BIBLIOTECA" } },
    { "price_note", { "El precio informado no demuestra una suscripción activa.",
                      "The displayed price does not prove an active subscription.",
                      "Der angezeigte Preis beweist kein aktives Abonnement.",
                      "Le prix affiché ne prouve pas un abonnement actif.",
                      "Il prezzo mostrato non dimostra un abbonamento attivo.",
                      "O preço apresentado não prova uma subscrição ativa." } },
    { "price_unavailable", { "Precio disponible en la tienda", "Price available in the shop",
                             "Preis im Shop verfügbar", "Prix disponible en boutique",
                             "Prezzo disponibile nel negozio", "Preço disponível na loja" } },
    { "tax_included", { "IVA incluido", "VAT included", "inkl. MwSt.", "TVA incluse", "IVA inclusa",
                        "IVA incluído" } },
    { "checking", { "Consultando Tolvak Club...", "Checking Tolvak Club...", "Tolvak Club wird geprüft...",
                    "Vérification de Tolvak Club...", "Controllo di Tolvak Club...",
                    "A consultar o Tolvak Club..." } },
    { "consulted", { "Estado Club consultado en el servidor.", "Club status checked with the server.",
                     "Club-Status beim Server geprüft.", "État Club vérifié auprès du serveur.",
                     "Stato Club verificato sul server.", "Estado Club consultado no servidor." } },
};

// Keeps the array access in bounds for whatever index a caller passes: 5 stays 5, while -1 and 6
// both become 1, the English column.
int columnOf (int languageIndex)
{
    return languageIndex >= 0 && languageIndex < languageCount ? languageIndex : englishIndex;
}

// Keeps the leading zero of the cents. An amount of 1205 has a remainder of 5, which must read
// "05", or the price would look like 12.5 instead of 12.05. Values that already have two digits
// pass unchanged.
juce::String twoDigits (int value)
{
    return juce::String (value).paddedLeft ('0', 2);
}
} // namespace

// Translates a language id, counted from 1, into a column of the table, counted from 0. Call it
// once on the id and pass the result on; applying it to a column again would shift the language,
// for example from column 3, French, to column 2, German.
int clubLanguageIndex (int languageId)
{
    switch (languageId)
    {
        case 1: return 0;
        case 3: return 2;
        case 4: return 3;
        case 5: return 4;
        case 6: return 5;
        // Covers id 2, which is English, together with ids that have no column, such as 0 or 7.
        default: return englishIndex;
    }
}

// Searches the table from the top and builds a new string on each call. The text comes back with
// its placeholders still in it, so filling them is up to the caller.
juce::String clubText (int languageIndex, const char* key)
{
    // strcmp must not be given a null pointer, so this test has to come before the search.
    if (key == nullptr)
        return {};

    // The index is checked only when a row matches, through columnOf, so an unknown language still
    // finds its row and reads it in English.
    for (const auto& row : clubTexts)
        if (std::strcmp (row.key, key) == 0)
            return juce::String::fromUTF8 (row.texts[columnOf (languageIndex)]);

    // An unknown key is returned as the text. This makes a missing row visible on screen, but the
    // caller cannot tell it from a real text by the result.
    return juce::String::fromUTF8 (key);
}

// Writes an amount given in hundredths with its currency and interval. For 1205, "EUR" and "month"
// the result is "€12.05/month" with the English index and "12,05 €/mes" with the Spanish one. With
// "USD" the Spanish result is "12,05 USD/mes".
juce::String formatPrice (int minorUnits, const juce::String& currency, const juce::String& interval,
                          int languageIndex)
{
    // Integer arithmetic keeps the amount exact: 1205 / 100 gives 12 and 1205 % 100 gives 5. Going
    // through a floating-point number could bring in rounding.
    const auto amount = juce::String (minorUnits / 100) + (languageIndex == englishIndex ? "." : ",")
                        + twoDigits (std::abs (minorUnits % 100));
    // Only the month has translations. Another interval is shown as it was received, so "year"
    // becomes "/year" in every language.
    const auto period = interval == "month" ? clubText (languageIndex, "per_month") : "/" + interval;

    // Currencies other than the euro keep their code, placed after the amount in every language;
    // only the decimal sign and the period still follow the language.
    if (currency != "EUR")
        return amount + " " + currency + period;

    // The sign is given as UTF-8 bytes and wrapped in CharPointer_UTF8, because the plain
    // constructor of juce::String expects ASCII.
    const juce::String euro (juce::CharPointer_UTF8 ("\xe2\x82\xac"));
    // English puts the sign directly before the amount; the other languages put it after, with a
    // space between. The period comes last in both forms.
    return languageIndex == englishIndex ? euro + amount + period : amount + " " + euro + period;
}

} // namespace krd
