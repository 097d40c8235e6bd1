/*
 * Writes, reads and removes text values through libsecret's blocking calls. Each public function
 * opens the service with connect(), turns its key into a target name and hands both to a helper
 * that finds, stores or clears the matching item. GLib errors travel back in an ErrorPtr, and the
 * public functions turn them into a juce::Result. A missing entry is not a failure: reading it
 * gives an empty value, and removing it succeeds.
 */
#include "platform/CredentialStore.h"

#include <libsecret/secret.h>

#include <limits>
#include <memory>

// The Secret Service holds one item per target name, found by an attribute carrying that name;
// the secret is the value's exact UTF-8 bytes.
namespace krd::CredentialStore
{

namespace
{
    // These deleters need no null check, because std::unique_ptr does not call its deleter for a
    // null pointer.
    struct ErrorDeleter      { void operator() (GError* e) const         { g_error_free (e); } };
    struct ObjectDeleter     { void operator() (gpointer o) const        { g_object_unref (o); } };
    struct AttributesDeleter { void operator() (GHashTable* t) const     { g_hash_table_unref (t); } };
    struct ValueDeleter      { void operator() (SecretValue* v) const    { secret_value_unref (v); } };
    // Frees the list nodes and also drops the reference held on each item, so an item taken from
    // the list is valid only while the list lives.
    struct ItemListDeleter   { void operator() (GList* list) const       { g_list_free_full (list, g_object_unref); } };

    using ErrorPtr = std::unique_ptr<GError, ErrorDeleter>;
    using ServicePtr = std::unique_ptr<SecretService, ObjectDeleter>;
    using AttributesPtr = std::unique_ptr<GHashTable, AttributesDeleter>;
    using ValuePtr = std::unique_ptr<SecretValue, ValueDeleter>;
    using ItemListPtr = std::unique_ptr<GList, ItemListDeleter>;

    SecretSchema makeCredentialSchema()
    {
        // Zero-filling matters: the first attribute without a name ends the list, so the entries
        // after "target" must stay null.
        SecretSchema schema {};
        schema.name = "com.tolvak.SoftwareCenter.Credential";
        schema.flags = SECRET_SCHEMA_NONE;
        schema.attributes[0] = { "target", SECRET_SCHEMA_ATTRIBUTE_STRING };
        return schema;
    }

    const SecretSchema& credentialSchema()
    {
        // Built once, on first use, and kept for the process; C++ makes this initialisation
        // thread-safe.
        static const auto schema = makeCredentialSchema();
        return schema;
    }

    AttributesPtr attributesFor (const juce::String& target)
    {
        // The final nullptr ends the variadic list of name and value pairs; without it libsecret
        // would read past the arguments.
        return AttributesPtr (secret_attributes_build (&credentialSchema(), "target", target.toRawUTF8(), nullptr));
    }

    ServicePtr connect (ErrorPtr& error)
    {
        // GLib expects an error pointer that starts as null. The caller's ErrorPtr takes it over
        // after the call, which also clears any earlier error.
        GError* failure = nullptr;
        ServicePtr service (secret_service_get_sync (SECRET_SERVICE_OPEN_SESSION, nullptr, &failure));
        error.reset (failure);
        return service;
    }

    // The first item stored under the target; locked items are found too, so that a locked
    // store is told apart from a missing entry.
    ItemListPtr findItems (SecretService& service, const juce::String& target, ErrorPtr& error)
    {
        GError* failure = nullptr;
        const auto attributes = attributesFor (target);
        // LOAD_SECRETS is needed because readSecret() takes the secret from the item without
        // asking the service again. A null list means either no match or a failure; only `error`
        // tells them apart.
        ItemListPtr items (secret_service_search_sync (&service, &credentialSchema(), attributes.get(),
                                                       static_cast<SecretSearchFlags> (SECRET_SEARCH_ALL | SECRET_SEARCH_LOAD_SECRETS),
                                                       nullptr, &failure));
        error.reset (failure);
        return items;
    }

    bool store (SecretService& service, const juce::String& target, const juce::String& value, ErrorPtr& error)
    {
        GError* failure = nullptr;
        const auto attributes = attributesFor (target);
        // The length is passed in bytes, not characters: a value of one "ñ" is stored as 2 bytes.
        const ValuePtr secret (secret_value_new (value.toRawUTF8(), (gssize) value.getNumBytesAsUTF8(), "text/plain"));
        // An item in the default collection with the same attributes is updated, so writing a key
        // twice leaves one entry. The target name also serves as the item's visible label.
        const auto stored = secret_service_store_sync (&service, &credentialSchema(), attributes.get(), SECRET_COLLECTION_DEFAULT,
                                                       target.toRawUTF8(), secret.get(), nullptr, &failure);
        error.reset (failure);
        return stored != FALSE;
    }

    // Clearing nothing returns false without an error: only an error is a failure.
    bool clear (SecretService& service, const juce::String& target)
    {
        GError* failure = nullptr;
        const auto attributes = attributesFor (target);
        secret_service_clear_sync (&service, &credentialSchema(), attributes.get(), nullptr, &failure);
        const ErrorPtr error (failure);
        return error == nullptr;
    }

    juce::Result readSecret (SecretItem& item, juce::String& value)
    {
        // A locked item is reported as a failure, since an empty value would look like a missing
        // entry.
        if (secret_item_get_locked (&item))
            return juce::Result::fail ("No se pudo leer Credential Manager.");

        const ValuePtr secret (secret_item_get_secret (&item));

        if (secret == nullptr)
            return juce::Result::fail ("No se pudo leer Credential Manager.");

        gsize length = 0;
        // The bytes still belong to `secret`; fromUTF8 copies them before it is released on
        // return.
        const auto* bytes = secret_value_get (secret.get(), &length);
        value = juce::String::fromUTF8 (bytes, (int) length);
        return juce::Result::ok();
    }
}

// The Secret Service sets no limit of its own.
size_t maxValueBytes()
{
    return std::numeric_limits<size_t>::max();
}

juce::Result write (const juce::String& key, const juce::String& value)
{
    ErrorPtr error;
    const auto service = connect (error);

    // Without a service store() is not reached. The message carries the GLib error code, or 0 when
    // the call failed without giving an error.
    if (service == nullptr || ! store (*service, targetName (key), value, error))
        return juce::Result::fail ("Credential Manager: " + juce::String (error != nullptr ? error->code : 0));

    return juce::Result::ok();
}

juce::Result read (const juce::String& key, juce::String& value)
{
    // Cleared first, so that a failure or a missing entry never leaves the caller's old text in
    // place.
    value.clear();

    ErrorPtr error;
    const auto service = connect (error);

    if (service == nullptr)
        return juce::Result::fail ("No se pudo leer Credential Manager.");

    const auto items = findItems (*service, targetName (key), error);

    // Checked before the list, because a failed search also returns a null list and would pass for
    // a missing entry.
    if (error != nullptr)
        return juce::Result::fail ("No se pudo leer Credential Manager.");

    if (items == nullptr)
        return juce::Result::ok();

    return readSecret (*static_cast<SecretItem*> (items->data), value);
}

juce::Result remove (const juce::String& key)
{
    ErrorPtr error;
    const auto service = connect (error);

    if (service == nullptr || ! clear (*service, targetName (key)))
        return juce::Result::fail ("No se pudo borrar Credential Manager.");

    return juce::Result::ok();
}

} // namespace krd::CredentialStore
