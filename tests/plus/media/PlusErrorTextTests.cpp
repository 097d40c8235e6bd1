/*
 * Checks which sentence plusErrorMessage picks for a failed reply, in English and in Spanish. Each
 * row supplies a status and a JSON body, the test turns them into an ApiResponse, and both
 * languages are compared with the row. The choice rests on the status and, for some statuses, on
 * the code in the body. Neither the server's own message nor the transport error may reach the
 * user, so both are filled with text that would be noticed.
 */
#include "plus/media/PlusErrorText.h"

#include <gtest/gtest.h>

namespace krd::test
{
namespace
{

// Both languages stand in one row, so a text can't be added for one and forgotten for the other.
struct ErrorCase
{
    const char* label;
    // 0 stands for a request that got no answer at all.
    int status;
    const char* replyJson; // nullptr: no reply
    const char* english;
    const char* spanish;
};

// Kept as plain pointers to literals, which are ready before the parameter table below is built at
// start-up. They are decoded as UTF-8 only when compared.
const char* const expiredAccessEn = "Video access has expired. Try playing again.";
const char* const expiredAccessEs = "El permiso temporal del vídeo ha caducado. Reintenta la reproducción.";
const char* const sessionEn = "Your session has expired. Sign in again.";
const char* const sessionEs = "Tu sesión ha caducado. Vuelve a iniciar sesión.";
const char* const noPlusEn = "You need an active Club PLUS subscription to play this content.";
const char* const noPlusEs = "Necesitas una suscripción Club PLUS vigente para reproducir este contenido.";
const char* const missingEn = "This video does not exist, has been removed or is no longer published.";
const char* const missingEs = "Este vídeo no existe, se ha retirado o ya no está publicado.";
const char* const waitEn = "Wait a few seconds and try again.";
const char* const waitEs = "Espera unos segundos y vuelve a intentarlo.";
const char* const unreachableEn = "Could not connect to the PLUS library. Check your connection and try again.";
const char* const unreachableEs = "No se pudo conectar con la biblioteca PLUS. Comprueba tu conexión y reintenta.";
const char* const serverEn = "The PLUS video server is unavailable. Try again later.";
const char* const serverEs = "El servidor de vídeos PLUS no está disponible. Reintenta más tarde.";

class PlusErrorText : public ::testing::TestWithParam<ErrorCase> {};

TEST_P (PlusErrorText, TakesTheFirstRowOfStatusAndCode)
{
    const auto& param = GetParam();
    // Built by hand, so no backend is needed and statuses such as 499 are easy to produce.
    ApiResponse response;
    response.status = param.status;
    // Without a body the JSON is a void var, which has no code to look up. The function has to
    // cope with that for every status.
    response.json = param.replyJson != nullptr ? juce::JSON::parse (param.replyJson) : juce::var();
    // Set for each row, even where there was no reply. If the function fell back to this text, the
    // comparisons would fail.
    response.error = "ignored transport text";

    // The same response is used twice, so the language may change the wording but not the row
    // chosen.
    EXPECT_EQ (plusErrorMessage (response, false), juce::String::fromUTF8 (param.english));
    EXPECT_EQ (plusErrorMessage (response, true), juce::String::fromUTF8 (param.spanish));
}

// Codes are compared with their case, so MEDIA_ACCESS_EXPIRED gives the session text. A code
// counts only under its own status: plus_expired has a text for 403 but is ignored for 429 and
// 499. An array has no code property, so it falls to the general 403 text. The server text starts
// at 500; 499 still gets the connection text, as do 0, 200 and 301. A new code needs a row of its
// own and must leave the general row of its status working.
INSTANTIATE_TEST_SUITE_P (Rows, PlusErrorText, ::testing::Values (
    ErrorCase { "expiredMediaAccess",   401, R"({"code": "media_access_expired", "message": "Mensaje del servidor"})", expiredAccessEn, expiredAccessEs },
    ErrorCase { "expiredCodeInCapitals", 401, R"({"code": "MEDIA_ACCESS_EXPIRED", "message": "Mensaje del servidor"})", sessionEn, sessionEs },
    ErrorCase { "expiredSession",       401, R"({"code": "rest_not_logged_in", "message": "Mensaje del servidor"})", sessionEn, sessionEs },
    ErrorCase { "sessionWithoutReply",  401, nullptr, sessionEn, sessionEs },
    ErrorCase { "plusExpired",          403, R"({"code": "plus_expired", "message": "Mensaje del servidor"})",
                "Your Club PLUS subscription has expired. Check your account.",
                "Tu suscripción Club PLUS ha caducado. Revisa su estado en tu cuenta." },
    ErrorCase { "plusInactive",         403, R"({"code": "plus_inactive", "message": "Mensaje del servidor"})",
                "Your Club PLUS subscription is cancelled.",
                "Tu suscripción Club PLUS está cancelada." },
    ErrorCase { "pilotForbidden",       403, R"({"code": "pilot_forbidden", "message": "Mensaje del servidor"})",
                "This account is not authorised for the PLUS video pilot.",
                "Esta cuenta no está autorizada para el piloto de vídeos PLUS." },
    ErrorCase { "forbiddenOtherCode",   403, R"({"code": "rest_forbidden", "message": "Mensaje del servidor"})", noPlusEn, noPlusEs },
    ErrorCase { "forbiddenNoCode",      403, nullptr, noPlusEn, noPlusEs },
    ErrorCase { "codeOfAnArray",        403, R"(["plus_expired"])", noPlusEn, noPlusEs },
    ErrorCase { "noRoute",              404, R"({"code": "rest_no_route", "message": "Mensaje del servidor"})",
                "The video API is missing on the server. Update KRD Club PLUS Videos to 0.2.0 and refresh.",
                "El servidor aún no tiene la API de vídeos. Actualiza KRD Club PLUS Videos a 0.2.0 y pulsa Actualizar." },
    ErrorCase { "videoMissing",         404, R"({"code": "video_not_found", "message": "Mensaje del servidor"})", missingEn, missingEs },
    ErrorCase { "unsupportedFormat",    415, nullptr,
                "Unsupported video format. Use MP4 H.264/AAC; H.265 requires system support.",
                "Formato de vídeo incompatible. Utiliza MP4 H.264/AAC; H.265 requiere soporte del sistema." },
    ErrorCase { "dependenciesMissing",  503, R"({"code": "plus_dependencies_unavailable", "message": "Mensaje del servidor"})",
                "The video API is installed, but KRD Center API or KRD Club Pilot Add-on is inactive in WordPress.",
                "La API de vídeos está instalada, pero falta activar KRD Center API o KRD Club Pilot Add-on en WordPress." },
    ErrorCase { "unavailableOtherCode", 503, R"({"code": "maintenance", "message": "Mensaje del servidor"})", serverEn, serverEs },
    ErrorCase { "tooManyRequests",      429, R"({"code": "plus_expired", "message": "Mensaje del servidor"})", waitEn, waitEs },
    ErrorCase { "noReply",              0, nullptr, unreachableEn, unreachableEs },
    ErrorCase { "successReportedFailed", 200, nullptr, unreachableEn, unreachableEs },
    ErrorCase { "redirect",             301, nullptr, unreachableEn, unreachableEs },
    ErrorCase { "lastBelow500",         499, R"({"code": "plus_expired", "message": "Mensaje del servidor"})", unreachableEn, unreachableEs },
    ErrorCase { "internalError",        500, nullptr, serverEn, serverEs }),
    [] (const auto& info) { return std::string (info.param.label); });

} // namespace
} // namespace krd::test
