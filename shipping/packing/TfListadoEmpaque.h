#pragma once
// What the printouts of a note's packing list share (its shipping labels,
// the carrier's pick-up notice, the EDI despatch document): the program's
// keys, "No existen datos para listar." when the range of notes holds none,
// the customer's alternative code and packing quantity of an article read
// once per run, the package types read once per run, and the opening values
// a caller sets before asking for the window.
#include "printing/TfListadoDocumentos.h"

#include <QHash>
#include <QPair>
#include <QVariantList>

#include <optional>

class QLineEdit;

class TfListadoEmpaque : public TfListadoDocumentos {
    Q_OBJECT
public:
    ~TfListadoEmpaque() override;

    Q_INVOKABLE void FormActivate(QObject* Sender = nullptr)
    {
        Q_UNUSED(Sender);
        update();
    }

    // A whole number typed in a selection field (0 when it is not one).
    static int EnteroCampo(const QLineEdit* Campo);
    // The printout of that class opened through the launcher on one note
    // (its presets: from and to the note, then Mas); false when it did not
    // open. The presets never outlive the call.
    static bool AbrirEnAlbaran(const QString& Clase, const QString& NombreForm, int NumeroAlbaran,
                               const QStringList& Mas = {});
    // Whether any delivery note stands between the two numbers.
    static bool HayAlbaranes(int Desde, int Hasta);

protected:
    TfListadoEmpaque(const QString& NombreForm, const QString& Titulo, const QString& TipoDocumento,
                     QWidget* Parent = nullptr);

    // The customer's article agreement fields of one run, read once per
    // customer and article (nullopt: no agreement).
    struct TEspecificaciones {
        QHash<QPair<int, QString>, std::optional<QVariantList>> Leidas;
        std::optional<QVariantList> Leer(int Cliente, const QString& Articulo, const QString& Campos);
        // The agreement's alternative code; empty without an agreement.
        QString CodigoAlternativo(int Cliente, const QString& Articulo);
    };
    // The description and kind of a package type, read once per run.
    struct TEnvases {
        QHash<QString, TFilaListado> Leidos;
        const TFilaListado& Envase(const QString& Codigo);
    };
    // The range of notes of the selection, checked before the tables are
    // made: "No existen datos para listar." when it is empty.
    virtual QPair<int, int> RangoAlbaranes() const = 0;
    bool HayDatos() override;
};
