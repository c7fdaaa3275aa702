#pragma once
// What the printouts of a note's packing list share (its shipping labels,
// the carrier's pick-up notice, the EDI despatch document): the program's
// keys, the range of notes typed in "Desde Albarán" and "Hasta" and taken
// from the presets, "No existen datos para listar." when the range holds
// none, the notes of the range and their packing rows walked note by note,
// the first fields of a header and of an article's line, the customer's
// alternative code and packing quantity of an article read once per run,
// the package types read once per run, and the opening values a caller
// sets before asking for the window.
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

    QLineEdit* DesdeAlbaran = nullptr;
    QLineEdit* HastaAlbaran = nullptr;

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
    // The two fields of the range of notes, "Desde Albarán" (0) and "Hasta"
    // (999999999), added where the window's fields begin.
    void AgregarRangoAlbaranes();
    // The range of notes of the presets (from note, to note): written in
    // the two fields unless both are 0. False when none was taken.
    bool TomarRangoPreseleccionado(const QStringList& Valores);
    // The range of notes of the selection, checked before the tables are
    // made: "No existen datos para listar." when it is empty.
    QPair<int, int> RangoAlbaranes() const;
    // The same two numbers as the values of a query's parameters.
    QVariantList ValoresRango() const;
    bool HayDatos() override;
    // The notes of the range in number order, with those fields.
    QList<TFilaListado> AlbaranesDelRango(const QStringList& Campos) const;
    // Hacer(Fila) for each row of the note Albaran among Filas (ordered by
    // NumeroAlbaran); Posicion walks on past the note's rows, so that the
    // notes are taken in the order of their numbers.
    template <typename THacer>
    static void RecorrerFilasAlbaran(const QList<TFilaListado>& Filas, qsizetype& Posicion, int Albaran, THacer&& Hacer)
    {
        const QString numero = QStringLiteral("NumeroAlbaran");
        while (Posicion < Filas.size() && Filas.at(Posicion).Entero(numero) < Albaran)
            ++Posicion;
        for (; Posicion < Filas.size() && Filas.at(Posicion).Entero(numero) == Albaran; ++Posicion)
            Hacer(Filas.at(Posicion));
    }
    // A header row's first fields: the note and one copy.
    static QHash<QString, QVariant> CabeceraAlbaran(int Albaran);
    // A line row's fields of the note, the line, the package (code,
    // description and kind of Envase) and the article.
    static QHash<QString, QVariant> LineaArticulo(int Albaran, int Linea, const QString& CodigoEnvase,
                                                  const TFilaListado& Envase, const QString& Articulo,
                                                  const QString& Descripcion);
    // The header rows to Temporal and the line rows to LTemporal.
    static void EscribirCabecerasYLineas(TfVAZEROVE& Impresion, const QList<TColumnaTemporal>& ColumnasCabecera,
                                         const QList<QHash<QString, QVariant>>& Cabeceras,
                                         const QList<TColumnaTemporal>& ColumnasLineas,
                                         const QList<QHash<QString, QVariant>>& Lineas);
    // The tables made; false when Esc stopped them.
    bool PrepararDatosListado(TfVAZEROVE& Impresion) override;
};
