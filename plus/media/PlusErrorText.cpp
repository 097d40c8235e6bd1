/*
 * Turns a failed reply into one sentence for the user by looking up its status and code in a fixed
 * table. plusErrorMessage() takes the code out of the JSON, findRow() picks the row, and the
 * language flag picks the column. Replies that no row matches get one of two general sentences,
 * chosen by status alone.
 */
#include "plus/media/PlusErrorText.h"

namespace krd
{

namespace
{
    // Marks the two closing rows, which findRow() returns directly and never compares with a
    // status.
    constexpr int anyStatus = -1;

    // The texts are UTF-8 literals, so they have to be read with fromUTF8, or the accented letters
    // would come out wrong.
    struct ErrorRow
    {
        int status;        // anyStatus: decided by the two closing rows
        const char* code;  // nullptr matches every code
        const char* english;
        const char* spanish;
    };

    // First match wins.
    constexpr ErrorRow rows[] =
    {
        { 401, "media_access_expired",
          "Video access has expired. Try playing again.",
          "El permiso temporal del vídeo ha caducado. Reintenta la reproducción." },
        { 401, nullptr,
          "Your session has expired. Sign in again.",
          "Tu sesión ha caducado. Vuelve a iniciar sesión." },
        { 403, "plus_expired",
          "Your Club PLUS subscription has expired. Check your account.",
          "Tu suscripción Club PLUS ha caducado. Revisa su estado en tu cuenta." },
        { 403, "plus_inactive",
          "Your Club PLUS subscription is cancelled.",
          "Tu suscripción Club PLUS está cancelada." },
        { 403, "pilot_forbidden",
          "This account is not authorised for the PLUS video pilot.",
          "Esta cuenta no está autorizada para el piloto de vídeos PLUS." },
        { 403, nullptr,
          "You need an active Club PLUS subscription to play this content.",
          "Necesitas una suscripción Club PLUS vigente para reproducir este contenido." },
        { 404, "rest_no_route",
          "The video API is missing on the server. Update KRD Club PLUS Videos to 0.2.0 and refresh.",
          "El servidor aún no tiene la API de vídeos. Actualiza KRD Club PLUS Videos a 0.2.0 y pulsa Actualizar." },
        { 404, nullptr,
          "This video does not exist, has been removed or is no longer published.",
          "Este vídeo no existe, se ha retirado o ya no está publicado." },
        { 415, nullptr,
          "Unsupported video format. Use MP4 H.264/AAC; H.265 requires system support.",
          "Formato de vídeo incompatible. Utiliza MP4 H.264/AAC; H.265 requiere soporte del sistema." },
        { 503, "plus_dependencies_unavailable",
          "The video API is installed, but KRD Center API or KRD Club Pilot Add-on is inactive in WordPress.",
          "La API de vídeos está instalada, pero falta activar KRD Center API o KRD Club Pilot Add-on en WordPress." },
        { 429, nullptr,
          "Wait a few seconds and try again.",
          "Espera unos segundos y vuelve a intentarlo." },
    };

    constexpr ErrorRow unreachable
    {
        anyStatus, nullptr,
        "Could not connect to the PLUS library. Check your connection and try again.",
        "No se pudo conectar con la biblioteca PLUS. Comprueba tu conexión y reintenta."
    };

    constexpr ErrorRow serverDown
    {
        anyStatus, nullptr,
        "The PLUS video server is unavailable. Try again later.",
        "El servidor de vídeos PLUS no está disponible. Reintenta más tarde."
    };

    // Rows with a code must stand above the row with nullptr for the same status, or they would
    // never be reached. For example, 403 with "plus_inactive" passes the "plus_expired" row and
    // stops at its own, while 403 with an unlisted code falls through to the general 403 row. The
    // returned reference stays valid because the rows are static.
    const ErrorRow& findRow (int status, const juce::String& code)
    {
        // The nullptr test comes first, so a null code is never compared as text.
        for (const auto& row : rows)
            if (row.status == status && (row.code == nullptr || code == row.code))
                return row;

        // A 503 with an unlisted code gives serverDown, since only one 503 code has a row. A
        // status below 500 with no row, such as 400, gives unreachable.
        return status < 500 ? unreachable : serverDown;
    }
}

juce::String plusErrorMessage (const ApiResponse& response, bool spanish)
{
    // A body that is not a JSON object has no code to read, so the empty code leaves only the
    // general rows to match.
    const auto code = response.json.getDynamicObject() != nullptr ? response.json["code"].toString()
                                                                   : juce::String();
    const auto& row = findRow (response.status, code);
    return juce::String::fromUTF8 (spanish ? row.spanish : row.english);
}

} // namespace krd
