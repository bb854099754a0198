/*
 * Keeps secrets in the desktop's Secret Service through libsecret's blocking calls, finding an
 * item by its service and account attributes. A GError takes precedence over the result: failed()
 * frees it and reports unavailable. Only without an error does an empty lookup or a clear that
 * removed nothing mean itemNotFound.
 */
#include "platform/linux/SecretServiceStore.h"

#include <libsecret/secret.h>

namespace orbel {

namespace {

const SecretSchema* schemaFor(SecureItemClass itemClass) {
    switch (itemClass) {
        case SecureItemClass::genericPassword: {
            // Static, so that the returned pointer outlives this call. The attribute names must
            // match those passed in the lookup, store and clear below.
            static const SecretSchema genericPassword = {
                "com.orbel.GenericPassword",
                SECRET_SCHEMA_NONE,
                {{"service", SECRET_SCHEMA_ATTRIBUTE_STRING}, {"account", SECRET_SCHEMA_ATTRIBUTE_STRING}, {}},
                0,
                nullptr,
                nullptr,
                nullptr,
                nullptr,
                nullptr,
                nullptr,
                nullptr};
            return &genericPassword;
        }
    }
    return nullptr;
}

SecureStoreStatus failed(GError* error) {
    g_error_free(error);
    return SecureStoreStatus::unavailable;
}

}  // namespace

SecureStoreLookup SecretServiceStore::copyMatching(const SecureItemQuery& query) {
    GError* error = nullptr;
    SecretValue* value =
        secret_password_lookup_binary_sync(schemaFor(query.itemClass), nullptr, &error, "service",
                                           query.service.c_str(), "account", query.account.c_str(), nullptr);
    if (error) return {failed(error), std::nullopt};
    if (!value) return {SecureStoreStatus::itemNotFound, std::nullopt};
    gsize length = 0;
    const gchar* bytes = secret_value_get(value, &length);
    // The explicit length keeps zero bytes inside a secret, and the copy is made before the unref
    // because the bytes belong to value.
    std::string data(bytes ? bytes : "", bytes ? length : 0);
    secret_value_unref(value);
    return {SecureStoreStatus::success, std::move(data)};
}

SecureStoreStatus SecretServiceStore::add(const SecureItem& item) {
    const SecureItemQuery& id = item.identity;
    // The Secret Service requires a label; the service name is what a keychain shows for an unlabelled item.
    SecretValue* value = secret_value_new(item.data.data(), static_cast<gssize>(item.data.size()), "text/plain");
    GError* error = nullptr;
    // Storing under a service and account already present replaces that item's secret, so a
    // repeated add reports success and makes no duplicate.
    secret_password_store_binary_sync(schemaFor(id.itemClass), SECRET_COLLECTION_DEFAULT, id.service.c_str(), value,
                                      nullptr, &error, "service", id.service.c_str(), "account", id.account.c_str(),
                                      nullptr);
    // Released on success and failure alike, before the error is looked at.
    secret_value_unref(value);
    return error ? failed(error) : SecureStoreStatus::success;
}

SecureStoreStatus SecretServiceStore::deleteItems(const SecureItemQuery& query) {
    GError* error = nullptr;
    const gboolean removed =
        secret_password_clear_sync(schemaFor(query.itemClass), nullptr, &error, "service", query.service.c_str(),
                                   "account", query.account.c_str(), nullptr);
    if (error) return failed(error);
    return removed ? SecureStoreStatus::success : SecureStoreStatus::itemNotFound;
}

}  // namespace orbel
