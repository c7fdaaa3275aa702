#pragma once
// The ODETTE labels of a packing list: the labels of one kind (container,
// package or article) of the packing rows of a delivery note are numbered
// from the EDI label counter, one ODETTE row is recorded per label and the
// numbers are written back into the packing rows.
//
// All the numbers a run needs are worked out first and taken at once from
// the counter (TMDOdette::TomarNumerosEtiquetas, under the numbering lock,
// committed before any label is written), so two programs never give the
// same number and the counter grows by exactly the labels given. The labels
// and the packing rows are then written in one transaction. A label whose
// number is already in ODETTE (a counter set back) is told and skipped; its
// number stays used.
#include <QDateTime>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace fw::db {
class TDbConnection;
}

// The values printed on one label.
struct TValoresEtiqueta {
    double PesoNeto = 0;
    double PesoBruto = 0;
    double Cantidad = 0;
    QString NumeroBultos; // "2/3": the package (container) number and how many there are
};

class TEtiquetasEmpaque {
public:
    explicit TEtiquetasEmpaque(fw::db::TDbConnection& Conexion);

    // The label kinds of the packing-list buttons.
    static QString TipoContenedor() { return QStringLiteral("Contenedor"); }
    static QString TipoEnvase() { return QStringLiteral("Envase"); }
    static QString TipoArticulo() { return QStringLiteral("Articulo"); }

    // Numbers and records the labels of TipoEtiqueta for the packing rows of
    // the note whose note line lies between DesdeLinea and HastaLinea. For
    // containers, after the container labels, one label per article and
    // container is given; the listing then shows only that second group.
    // False when the numbers could not be taken (the user was told).
    bool NumerarEtiquetas(int NumeroAlbaran, const QString& TipoEtiqueta, int DesdeLinea, int HastaLinea);

    // The first and the highest number of the labels to list (0: none).
    int PrimeraEtiqueta() const { return fPrimera; }
    int UltimaEtiqueta() const { return fUltima; }
    // Labels recorded and labels refused by the last run.
    int EtiquetasGrabadas() const { return fGrabadas; }
    int EtiquetasRechazadas() const { return fRechazadas; }

    // Records the ODETTE row of label Numero for the note line. False, with
    // "¡No ha sido posible grabar la etiqueta Odette Nº …!" told, when it
    // cannot be written.
    bool RegistrarEtiquetaODETTE(int NumeroAlbaran, int LineaAlbaran, int Numero, const TValoresEtiqueta& Valores);

    // The label code: eight digits with leading zeros.
    static QString CodigoEtiqueta(int Numero);
    // The lot option of a label by the customer's option and the article's
    // agreed quality ("VSP", "AQP", "VSP+AQP").
    static QString OpcionNumeroLote(const QString& OpcionCliente, const QString& Calidad);
    // The reference option of a label, likewise.
    static QString OpcionReferencia(const QString& OpcionCliente, const QString& Calidad);

private:
    struct TDatosAlbaran; // the note, its customer and the EDI parameters
    struct TDatosLinea; // a note line, its article and the customer's agreement
    bool LeerAlbaran(int NumeroAlbaran);
    const TDatosLinea* Linea(int NumeroAlbaran, int LineaAlbaran);

    fw::db::TDbConnection& fC;
    int fPrimera = 0;
    int fUltima = 0;
    int fGrabadas = 0;
    int fRechazadas = 0;
    std::shared_ptr<TDatosAlbaran> fAlbaran;
    std::map<int, std::shared_ptr<TDatosLinea>> fLineas;
};
