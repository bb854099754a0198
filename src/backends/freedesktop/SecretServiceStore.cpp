#include "backends/freedesktop/SecretServiceStore.h"

#include <libsecret/secret.h>

namespace orbel {

namespace {

const SecretSchema* schemaFor(SecureItemClass itemClass) {
    switch (itemClass) {
        case SecureItemClass::genericPassword: {
            // Items stored before an attribute was added still match lookups that do not name it.
            static const SecretSchema genericPassword = {"com.orbel.GenericPassword",
                                                         SECRET_SCHEMA_NONE,
                                                         {{"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                                          {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                                          {"server", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                                          {}},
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

// The attribute table for libsecret; it borrows the query's texts, so it must not outlive the query.
GHashTable* attributesOf(const SecureItemQuery& query) {
    GHashTable* table = g_hash_table_new(g_str_hash, g_str_equal);
    g_hash_table_insert(table, const_cast<char*>("service"), const_cast<char*>(query.service.c_str()));
    g_hash_table_insert(table, const_cast<char*>("account"), const_cast<char*>(query.account.c_str()));
    for (const auto& [name, value] : query.attributes)
        g_hash_table_insert(table, const_cast<char*>(name.c_str()), const_cast<char*>(value.c_str()));
    return table;
}

SecureStoreStatus failed(GError* error) {
    const bool locked = g_error_matches(error, SECRET_ERROR, SECRET_ERROR_IS_LOCKED);
    g_error_free(error);
    return locked ? SecureStoreStatus::locked : SecureStoreStatus::unavailable;
}

}  // namespace

SecureStoreLookup SecretServiceStore::copyMatching(const SecureItemQuery& query) {
    GError* error = nullptr;
    GHashTable* attributes = attributesOf(query);
    SecretValue* value =
        secret_password_lookupv_binary_sync(schemaFor(query.itemClass), attributes, nullptr, &error);
    g_hash_table_unref(attributes);
    if (error) return {failed(error), std::nullopt};
    if (!value) return {SecureStoreStatus::itemNotFound, std::nullopt};
    gsize length = 0;
    const gchar* bytes = secret_value_get(value, &length);
    std::string data(bytes ? bytes : "", bytes ? length : 0);
    secret_value_unref(value);
    return {SecureStoreStatus::success, std::move(data)};
}

SecureStoreStatus SecretServiceStore::add(const SecureItem& item) {
    const SecureItemQuery& id = item.identity;
    // The Secret Service requires a label; the service name is what a keychain shows for an unlabelled item.
    SecretValue* value = secret_value_new(item.data.data(), static_cast<gssize>(item.data.size()), "text/plain");
    GError* error = nullptr;
    GHashTable* attributes = attributesOf(id);
    secret_password_storev_binary_sync(schemaFor(id.itemClass), attributes, SECRET_COLLECTION_DEFAULT,
                                       id.service.c_str(), value, nullptr, &error);
    g_hash_table_unref(attributes);
    secret_value_unref(value);
    return error ? failed(error) : SecureStoreStatus::success;
}

SecureStoreStatus SecretServiceStore::deleteItems(const SecureItemQuery& query) {
    GError* error = nullptr;
    GHashTable* attributes = attributesOf(query);
    const gboolean removed = secret_password_clearv_sync(schemaFor(query.itemClass), attributes, nullptr, &error);
    g_hash_table_unref(attributes);
    if (error) return failed(error);
    return removed ? SecureStoreStatus::success : SecureStoreStatus::itemNotFound;
}

}  // namespace orbel
