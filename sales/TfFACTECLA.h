#pragma once
// "Maestro de Especificaciones Cliente-Artículo": the customer-article
// agreements (CLIEARTI), what a customer calls an article and the price
// and discounts agreed for it. The standard two-key master in its grid
// variant; the sales windows open it on the agreement of a line. The
// ellipsis of the extended description opens the text editor on it.
#include "common/masters/TfMaestroEstandar.h"

class TfFACTECLA : public TfMaestroEstandar {
    Q_OBJECT
public:
    explicit TfFACTECLA(QWidget* Parent = nullptr);

    static QString Titulo() { return QStringLiteral("Maestro de Especificaciones Cliente-Artículo"); }

    Q_INVOKABLE void DBGrid1EditButtonClick(QObject* Sender = nullptr);
};
