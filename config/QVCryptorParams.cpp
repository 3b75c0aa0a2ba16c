/*
 * Implements the vault's keyed store over an unordered map of owned parameters; lookups use find,
 * so reading a missing key raises EListError instead of inserting.
 */
#include "QVCryptorParams.h"

#include "PollarisError.h"

TQVCryptorParam& TQVCryptorParams::operator[](const QString& key)
{
    const auto found = fItems.find(key);
    if (found == fItems.end())
        throw EListError(SItemNotFound);
    return *found->second;
}

const TQVCryptorParam& TQVCryptorParams::operator[](const QString& key) const
{
    const auto found = fItems.find(key);
    if (found == fItems.end())
        throw EListError(SItemNotFound);
    return *found->second;
}

bool TQVCryptorParams::ContainsKey(const QString& key) const
{
    return fItems.find(key) != fItems.end();
}

QStringList TQVCryptorParams::Keys() const
{
    QStringList keys;
    keys.reserve(Count());
    for (const auto& entry : fItems)
        keys.append(entry.first);
    return keys;
}

void TQVCryptorParams::Add(const QString& key, std::unique_ptr<TQVCryptorParam> param)
{
    // On a taken key try_emplace leaves param unmoved, so it is destroyed on return and the stored
    // parameter is kept.
    if (!fItems.try_emplace(key, std::move(param)).second)
        throw EListError(SDuplicateKey + key);
}

void TQVCryptorParams::AddOrSetValue(const QString& key, std::unique_ptr<TQVCryptorParam> param)
{
    // Replacing destroys the parameter stored before.
    fItems.insert_or_assign(key, std::move(param));
}

void TQVCryptorParams::Remove(const QString& key)
{
    fItems.erase(key);
}
