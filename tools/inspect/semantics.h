#ifndef TOLVANE_INSPECT_SEMANTICS_H
#define TOLVANE_INSPECT_SEMANTICS_H

#include "budget.h"

#include <tolvane/pass.h>

#include <QtCore/QJsonObject>
#include <QtCore/QPair>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVector>

// What a pass means, for the inspector: its semantic tags (the root's, each field's and
// each upcoming event's) and the root keys that came after the classic set.

namespace Inspect {

/** The members of pass.json's root shown here, which "otherKeys" therefore leaves out. */
const QStringList &semanticRootKeys();

/**
 * Adds to a pass's JSON: "semantics" (the root's tags by their keys as written: what the
 * library reads of a key it models, dates in ISO 8601 UTC and null for a value of the
 * wrong type, every other key as written), "fieldSemantics" (the same by field key, for
 * the fields that have any) and the newer root keys under their own names ("nfc" says
 * only whether there is a payload). Every text and every value as written goes through
 * the budget; once it is cut, texts are empty and lists and objects end.
 */
void describeSemantics(const Tolvane::Pass &pass, QJsonObject &root, OutputBudget *budget);

/** Rows of the card's top, label and value, for the newer root keys. */
QVector<QPair<QString, QString>> newerKeyRows(const Tolvane::Pass &pass);

/** A section of the card: a title and its rows, label and value. */
struct CardSection
{
    QString title;
    QVector<QPair<QString, QString>> rows;
};

/**
 * The card's sections on semantics: "Semantics" for the root, one per field with tags of
 * its own and one per upcoming event; dates in the device's time zone. No more text is
 * made than a report's budget (OutputBudget::MaxBytes) could show, whatever the package.
 */
QVector<CardSection> semanticsSections(const Tolvane::Pass &pass);

} // namespace Inspect

#endif // TOLVANE_INSPECT_SEMANTICS_H
