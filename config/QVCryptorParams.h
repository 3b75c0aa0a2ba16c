#pragma once

#include "QVCryptorParam.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <unordered_map>

// The vault's keyed store. Keys compare exactly (letter case counts); the store owns its
// parameters and destroys one when its entry is removed or replaced and when it is cleared.
// Entries have no order of their own.
class TQVCryptorParams
{
public:
    // The parameter stored under key; raises EListError "Item not found" when there is none.
    // Never inserts.
    TQVCryptorParam& operator[](const QString& key);
    const TQVCryptorParam& operator[](const QString& key) const;

    bool ContainsKey(const QString& key) const;
    qsizetype Count() const { return qsizetype(fItems.size()); }
    // The keys in the store's enumeration order.
    QStringList Keys() const;

    // Adds a new entry; raises EListError with the duplicate-key message when key is taken.
    void Add(const QString& key, std::unique_ptr<TQVCryptorParam> param);
    // Adds the entry or replaces the parameter stored under key.
    void AddOrSetValue(const QString& key, std::unique_ptr<TQVCryptorParam> param);
    void Remove(const QString& key);
    void Clear() { fItems.clear(); }

    template <typename F> void ForEach(F&& visit) const
    {
        for (const auto& [key, param] : fItems)
            visit(key, *param);
    }

private:
    std::unordered_map<QString, std::unique_ptr<TQVCryptorParam>> fItems;
};

inline const QString SItemNotFound = QStringLiteral("Item not found");
inline const QString SDuplicateKey = QStringLiteral("Попытка добавления дублирующегося ключа: ");
