#include "plus/media/PlusErrorText.h"

#include <gtest/gtest.h>

namespace krd::test
{
namespace
{

struct ErrorCase
{
    const char* label;
    int status;
    juce::var reply;
    const char* english;
    const char* spanish;
};

juce::var withCode (const char* code)
{
    auto* object = new juce::DynamicObject();
    object->setProperty ("code", code);
    object->setProperty ("message", "Mensaje del servidor");
    return object;
}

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
    ApiResponse response;
    response.status = param.status;
    response.json = param.reply;
    response.error = "ignored transport text";

    EXPECT_EQ (plusErrorMessage (response, false), juce::String::fromUTF8 (param.english));
    EXPECT_EQ (plusErrorMessage (response, true), juce::String::fromUTF8 (param.spanish));
}

INSTANTIATE_TEST_SUITE_P (Rows, PlusErrorText, ::testing::Values (
    ErrorCase { "expiredMediaAccess",   401, withCode ("media_access_expired"), expiredAccessEn, expiredAccessEs },
    ErrorCase { "expiredCodeInCapitals", 401, withCode ("MEDIA_ACCESS_EXPIRED"), sessionEn, sessionEs },
    ErrorCase { "expiredSession",       401, withCode ("rest_not_logged_in"), sessionEn, sessionEs },
    ErrorCase { "sessionWithoutReply",  401, juce::var(), sessionEn, sessionEs },
    ErrorCase { "plusExpired",          403, withCode ("plus_expired"),
                "Your Club PLUS subscription has expired. Check your account.",
                "Tu suscripción Club PLUS ha caducado. Revisa su estado en tu cuenta." },
    ErrorCase { "plusInactive",         403, withCode ("plus_inactive"),
                "Your Club PLUS subscription is cancelled.",
                "Tu suscripción Club PLUS está cancelada." },
    ErrorCase { "pilotForbidden",       403, withCode ("pilot_forbidden"),
                "This account is not authorised for the PLUS video pilot.",
                "Esta cuenta no está autorizada para el piloto de vídeos PLUS." },
    ErrorCase { "forbiddenOtherCode",   403, withCode ("rest_forbidden"), noPlusEn, noPlusEs },
    ErrorCase { "forbiddenNoCode",      403, juce::var(), noPlusEn, noPlusEs },
    ErrorCase { "codeOfAnArray",        403, juce::Array<juce::var> { "plus_expired" }, noPlusEn, noPlusEs },
    ErrorCase { "noRoute",              404, withCode ("rest_no_route"),
                "The video API is missing on the server. Update KRD Club PLUS Videos to 0.2.0 and refresh.",
                "El servidor aún no tiene la API de vídeos. Actualiza KRD Club PLUS Videos a 0.2.0 y pulsa Actualizar." },
    ErrorCase { "videoMissing",         404, withCode ("video_not_found"), missingEn, missingEs },
    ErrorCase { "unsupportedFormat",    415, juce::var(),
                "Unsupported video format. Use MP4 H.264/AAC; H.265 requires system support.",
                "Formato de vídeo incompatible. Utiliza MP4 H.264/AAC; H.265 requiere soporte del sistema." },
    ErrorCase { "dependenciesMissing",  503, withCode ("plus_dependencies_unavailable"),
                "The video API is installed, but KRD Center API or KRD Club Pilot Add-on is inactive in WordPress.",
                "La API de vídeos está instalada, pero falta activar KRD Center API o KRD Club Pilot Add-on en WordPress." },
    ErrorCase { "unavailableOtherCode", 503, withCode ("maintenance"), serverEn, serverEs },
    ErrorCase { "tooManyRequests",      429, withCode ("plus_expired"), waitEn, waitEs },
    ErrorCase { "noReply",              0, juce::var(), unreachableEn, unreachableEs },
    ErrorCase { "successReportedFailed", 200, juce::var(), unreachableEn, unreachableEs },
    ErrorCase { "redirect",             301, juce::var(), unreachableEn, unreachableEs },
    ErrorCase { "lastBelow500",         499, withCode ("plus_expired"), unreachableEn, unreachableEs },
    ErrorCase { "internalError",        500, juce::var(), serverEn, serverEs }),
    [] (const auto& info) { return std::string (info.param.label); });

} // namespace
} // namespace krd::test
