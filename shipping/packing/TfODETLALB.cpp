// The EDI despatch document.
#include "shipping/packing/TfODETLALB.h"

#include "data/TZRBTable.h"
#include "data/ValoresInicialesProgramas.h"
#include "helpers/Numeros.h"
#include "platform/format/Regional.h"
#include "printing/TfVAZEROVE.h"

#include <QLineEdit>
#include <QMap>
#include <QTime>
#include <cmath>

namespace tfOdetLalb {

// What the document gathers of one article's packing rows; the note line
// of the last row gives the line's lot and order data.
struct TResumenExpedicion {
    // Each packing row overwrites the description, package, lot and unit, so they end with the
    // last row's values. Only the two label ranges build up from row to row.
    QString Descripcion, CodigoEnvase, NumeroLote, UnidadMedida, EtiquetasContenedor, EtiquetasEnvase;
    int NumeroEnvases = 0;
    // The total adds up the rows while the other keeps just the latest: rows of 40, 40 and 25
    // leave 105 and 25.
    double CantidadTotal = 0, CantidadUltima = 0;
    int NumeroRegistro = 0, LineaRegistro = 0;
    QString SuPedido;
    // Records whether the note line has a NumeroRegistro at all, which the int beside it cannot
    // show because it has no null.
    bool ConLineaPedido = false;
};

const QString kSinUnidad = QStringLiteral("PCE");

} // namespace tfOdetLalb

using namespace tfOdetLalb;

bool ListarAlbaranEDI(int NumeroAlbaran)
{
    return TfListadoEmpaque::AbrirEnAlbaran(QStringLiteral("TfODETLALB"), QStringLiteral("fODETLALB"), NumeroAlbaran);
}

TfODETLALB::TfODETLALB(QWidget* Parent)
    : TfListadoEmpaque(QStringLiteral("fODETLALB"), Titulo(), TipoImpreso(), Parent)
{
    // Goes first because it creates DesdeAlbaran and HastaAlbaran, which the preset and validation
    // methods use without a null check, and because the range heads the window's fields.
    AgregarRangoAlbaranes();
    Matricula = AgregarCampo("Matricula", QStringLiteral("Matrícula"), QString(), 10);
    FechaLlegada = AgregarCampo("FechaLlegada", QStringLiteral("Fecha Llegada"), QString(), 10);
    HoraLlegada = AgregarCampo("HoraLlegada", QStringLiteral("Hora Llegada"),
                               fw::HoraRegional(QTime::currentTime()), 8);
    // Called here, once all the fields exist, and not in the base's constructor: a virtual call
    // made during base construction would not reach the overrides of this class.
    FormCreate();
}

void TfODETLALB::TomarPreseleccion()
{
    // The result is not needed: when no range is taken, the fields keep 0 and 999999999, which
    // cover the notes from end to end.
    TomarRangoPreseleccionado(TomarValoresInicialesPrograma(QStringLiteral("TfODETLALB")));
}

bool TfODETLALB::ValidarSeleccion()
{
    // The checks run from left to right and stop at the first that fails, so the date and time are
    // not looked at until the range has passed.
    return ValidarLimites({{DesdeAlbaran, "Desde Albarán"}, {HastaAlbaran, "Hasta Albarán"}})
           && ValidarFecha(FechaLlegada->text(), QStringLiteral("Fecha Llegada"))
           && ValidarHora(HoraLlegada->text(), QStringLiteral("Hora Llegada"));
}

QString TfODETLALB::ExtenderRango(const QString& Rango, const QString& Numero)
{
    // Starting from an empty range, 101, 102 and 105 give "101", then "101..102", then "101..105".
    // The ends are the first and last numbers in the order of the calls, not the lowest and
    // highest, and numbers skipped in between do not show.
    const QString n = Numero.trimmed();
    if (n.isEmpty())
        return Rango;
    if (Rango.isEmpty())
        return n;
    if (!Rango.contains(QStringLiteral("..")))
        return Rango + QStringLiteral("..") + n;
    // The part before the first dot is the range's first number; the old upper end is dropped and
    // the new number takes its place.
    return Rango.section(u'.', 0, 0) + QStringLiteral("..") + n;
}

// ------------------------------------------------------------ the tables

const QList<TColumnaTemporal>& TfODETLALB::ColumnasCabecera()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid. The column marked true is the one that CamposMaestros names to join the header
    // to its lines.
    static const QList<TColumnaTemporal> c = {
        {1, "NumeroAlbaran", "ftInteger", 0, true},
        {2, "NumeroCopias", "ftSmallint", 0, false},
        {3, "CodigoDestinatario", "ftString", 20, false},
        {4, "PuntoDescarga", "ftString", 20, false},
        {5, "CodigoProveedorOdette", "ftString", 20, false},
        {6, "Matricula", "ftString", 20, false},
        {7, "NombreTransportista", "ftString", 40, false},
        {8, "CodigoCliente", "ftInteger", 0, false},
        {9, "CodigoTransporte", "ftSmallint", 0, false},
        {10, "NumeroBultos", "ftInteger", 0, false},
        {11, "FechaLlegada", "ftDateTime", 0, false},
        {12, "HoraLlegada", "ftDateTime", 0, false},
    };
    return c;
}

const QList<TColumnaTemporal>& TfODETLALB::ColumnasLineas()
{
    // The two columns marked true are those of IndiceLineas, so a note must not repeat a line
    // number. The names are also the keys of the line hashes: a column renamed here has to be
    // renamed in RellenarCabeceras and, for the common ones, in LineaArticulo.
    static const QList<TColumnaTemporal> c = {
        {1, "NumeroAlbaran", "ftInteger", 0, true},
        {2, "Linea", "ftSmallint", 0, true},
        {3, "LineaAlbaran", "ftSmallint", 0, false},
        {4, "CodigoEnvase", "ftString", 30, false},
        {5, "DescripcionEnvase", "ftString", 40, false},
        {6, "TipoEnvase", "ftString", 20, false},
        {7, "CodigoArticulo", "ftString", 30, false},
        {8, "Descripcion", "ftString", 40, false},
        {9, "CodigoAlternativo", "ftString", 30, false},
        {10, "UnidadMedida", "ftString", 5, false},
        {11, "CantidadPorEnvase", "ftFloat", 0, false},
        {12, "CantidadTotal", "ftFloat", 0, false},
        {13, "NumeroEnvases", "ftInteger", 0, false},
        {14, "Cantidad", "ftFloat", 0, false},
        {15, "NumeroLote", "ftString", 20, false},
        {16, "SuPedido", "ftString", 30, false},
        {17, "NumeroOrden", "ftString", 30, false},
        {18, "Pais", "ftString", 2, false},
        {19, "NumeroEtiquetaMaestra", "ftMemo", 0, false},
        {20, "NumeroEtiquetaEnvase", "ftMemo", 0, false},
        {21, "NumeroRegistro", "ftInteger", 0, false},
        {22, "LineaRegistro", "ftSmallint", 0, false},
    };
    return c;
}

QString TfODETLALB::DefinicionCabecera() const
{
    // The definition comes from the same list that is used to write the rows, which keeps the
    // table and its data in step when a column changes.
    return Definicion(QStringLiteral("Tabla Temporal"), ColumnasCabecera());
}

QString TfODETLALB::DefinicionLineas() const
{
    return Definicion(QStringLiteral("Tabla Temporal 1"), ColumnasLineas());
}

// ------------------------------------------------------------ filling

void TfODETLALB::RellenarCabeceras(TfVAZEROVE& Impresion)
{
    const QVariantList rango = ValoresRango();
    const QList<TFilaListado> notas = AlbaranesDelRango(
        {QStringLiteral("NumeroAlbaran"), QStringLiteral("CodigoCliente"), QStringLiteral("CodigoTransporte"),
         QStringLiteral("CodigoDireccionEnvio"), QStringLiteral("SuPedido")});
    // Counted from LPACKING alone, while the lines below need a matching note line. A note with
    // five packing rows, one of them without its note line, shows 5 packages in the header and 4
    // over its lines.
    QHash<int, int> filasEmpaque;
    for (const TFilaListado& f :
         Filas({QStringLiteral("NumeroAlbaran"), QStringLiteral("COUNT(*) AS Filas")},
               QStringLiteral("FROM LPACKING WHERE NumeroAlbaran >= ? AND NumeroAlbaran <= ? GROUP BY NumeroAlbaran"),
               rango))
        filasEmpaque.insert(f.Entero(QStringLiteral("NumeroAlbaran")), f.Entero(QStringLiteral("Filas")));
    // The packing rows whose note line exists, by note and packing line,
    // with the line's article unit and the order the line serves.
    const QList<TFilaListado> filas = Filas(
        {QStringLiteral("P.NumeroAlbaran"), QStringLiteral("P.Cantidad"), QStringLiteral("P.CodigoEnvase"),
         QStringLiteral("P.NumeroEtiquetaContenedor"), QStringLiteral("P.NumeroEtiquetaEnvase"),
         QStringLiteral("L.CodigoArticulo"), QStringLiteral("L.Descripcion"), QStringLiteral("L.NumeroLote"),
         QStringLiteral("L.NumeroRegistro"), QStringLiteral("L.LineaRegistro"), QStringLiteral("AR.UnidadMedida"),
         QStringLiteral("PE.SuPedido AS SuPedidoCliente")},
        QStringLiteral("FROM LPACKING P JOIN LALBARAN L ON L.NumeroAlbaran = P.NumeroAlbaran AND L.Linea = "
                       "P.LineaAlbaran LEFT JOIN ARTICULO AR ON AR.Codigo = L.CodigoArticulo LEFT JOIN PEDIDO PE ON "
                       "PE.NumeroRegistro = L.NumeroRegistro WHERE P.NumeroAlbaran >= ? AND P.NumeroAlbaran <= ? "
                       "ORDER BY P.NumeroAlbaran, P.Linea"),
        rango);
    // The date starts null and the time at midnight. A QDateTime made on a null date is invalid,
    // so without a date the arrival time is not printed as a moment of its own.
    QDate fecha;
    QTime hora(0, 0);
    fw::LeerFechaRegional(FechaLlegada->text().trimmed(), fecha);
    fw::LeerHoraRegional(HoraLlegada->text().trimmed(), hora);
    const QDateTime llegada(fecha, QTime(0, 0));
    const QDateTime horaLlegada(fecha, hora);
    // These caches live for one call, so each run reads the data afresh, while notes that share a
    // customer, carrier or package type share the lookup.
    TEspecificaciones especificaciones;
    TEnvases envases;
    QHash<int, QVariant> transportes;
    QHash<QPair<int, int>, QString> fechasPrograma;
    QList<QHash<QString, QVariant>> cabeceras, lineas;
    // One position serves all the notes, since both lists are in note order. With rows of notes
    // 10, 10 and 12, note 10 moves it from 0 to 2 and note 12 from 2 to 3; resetting it for each
    // note would walk the earlier rows again.
    qsizetype i = 0;
    for (const TFilaListado& nota : notas) {
        // Leaves the loop and not the method: the notes gathered so far are still written below,
        // and PrepararDatosListado reports the stop.
        if (ListadoCanceladoAhora())
            break;
        const int albaran = nota.Entero(QStringLiteral("NumeroAlbaran"));
        const int cliente = nota.Entero(QStringLiteral("CodigoCliente"));
        const int transporte = nota.Entero(QStringLiteral("CodigoTransporte"));
        // Asks whether the code is present, not whether it has a name, so a carrier whose name
        // came back null is queried only once.
        if (!transportes.contains(transporte))
            transportes.insert(transporte, Fila({QStringLiteral("Nombre")},
                                                QStringLiteral("FROM TRANSPRT WHERE Codigo = ?"), {transporte})
                                               .Valor(QStringLiteral("Nombre")));
        QHash<QString, QVariant> c = CabeceraAlbaran(albaran);
        c.insert(QStringLiteral("PuntoDescarga"), nota.Valor(QStringLiteral("CodigoDireccionEnvio")));
        c.insert(QStringLiteral("Matricula"), Matricula->text());
        c.insert(QStringLiteral("NombreTransportista"), transportes.value(transporte));
        c.insert(QStringLiteral("CodigoCliente"), cliente);
        c.insert(QStringLiteral("CodigoTransporte"), nota.Valor(QStringLiteral("CodigoTransporte")));
        // A note without packing rows is absent from the hash and gets 0; it still has its header,
        // with no lines.
        c.insert(QStringLiteral("NumeroBultos"), filasEmpaque.value(albaran));
        c.insert(QStringLiteral("FechaLlegada"), llegada);
        c.insert(QStringLiteral("HoraLlegada"), horaLlegada);
        cabeceras << c;

        // Made anew for each note, so articles are not added up across notes. The map is sorted by
        // article code, which sets the order of the printed lines.
        QMap<QString, TResumenExpedicion> resumen;
        RecorrerFilasAlbaran(filas, i, albaran, [&resumen](const TFilaListado& f) {
            TResumenExpedicion& r = resumen[f.Texto(QStringLiteral("CodigoArticulo"))];
            r.Descripcion = f.Texto(QStringLiteral("Descripcion"));
            // Each packing row counts as one package, whatever its quantity.
            r.NumeroEnvases += 1;
            r.CantidadUltima = f.Real(QStringLiteral("Cantidad"));
            r.CantidadTotal += r.CantidadUltima;
            r.CodigoEnvase = f.Texto(QStringLiteral("CodigoEnvase"));
            r.NumeroLote = f.Texto(QStringLiteral("NumeroLote"));
            r.UnidadMedida = f.Texto(QStringLiteral("UnidadMedida"));
            r.NumeroRegistro = f.Entero(QStringLiteral("NumeroRegistro"));
            r.LineaRegistro = f.Entero(QStringLiteral("LineaRegistro"));
            r.ConLineaPedido = !f.Valor(QStringLiteral("NumeroRegistro")).isNull();
            r.SuPedido = f.Texto(QStringLiteral("SuPedidoCliente"));
            r.EtiquetasContenedor =
                ExtenderRango(r.EtiquetasContenedor, f.Texto(QStringLiteral("NumeroEtiquetaContenedor")));
            r.EtiquetasEnvase = ExtenderRango(r.EtiquetasEnvase, f.Texto(QStringLiteral("NumeroEtiquetaEnvase")));
        });
        // Line numbers restart at 1 in each note and follow article order, so they are not the
        // line numbers of the delivery note.
        int linea = 1;
        for (auto it = resumen.cbegin(); it != resumen.cend(); ++it, ++linea) {
            const TResumenExpedicion& r = it.value();
            const QString& articulo = it.key();
            QHash<QString, QVariant> l =
                LineaArticulo(albaran, linea, r.CodigoEnvase, envases.Envase(r.CodigoEnvase), articulo, r.Descripcion);
            l.insert(QStringLiteral("CodigoAlternativo"), especificaciones.CodigoAlternativo(cliente, articulo));
            // A unit made only of spaces counts as missing.
            l.insert(QStringLiteral("UnidadMedida"), r.UnidadMedida.trimmed().isEmpty() ? kSinUnidad : r.UnidadMedida);
            const auto porEnvase = especificaciones.Leer(cliente, articulo, QStringLiteral("CantidadPorEnvase"));
            bool numero = false;
            // No agreement, an empty list and a text that is not a number all leave the flag
            // false, and the column then gets 0.
            const double cantidadPorEnvase = porEnvase ? porEnvase->value(0).toDouble(&numero) : 0;
            l.insert(QStringLiteral("CantidadPorEnvase"), numero ? cantidadPorEnvase : 0.0);
            l.insert(QStringLiteral("CantidadTotal"), r.CantidadTotal);
            l.insert(QStringLiteral("NumeroEnvases"), r.NumeroEnvases);
            l.insert(QStringLiteral("Cantidad"), std::trunc(999999999.0 - r.CantidadUltima));
            l.insert(QStringLiteral("NumeroLote"), r.NumeroLote);
            // The reference of the order behind the line wins; the note's own reference fills in
            // when that one is empty.
            l.insert(QStringLiteral("SuPedido"),
                     r.SuPedido.isEmpty() ? nota.Valor(QStringLiteral("SuPedido")) : QVariant(r.SuPedido));
            // Without an order line there is no schedule to look for, and the three order columns
            // are left out of the row.
            if (r.ConLineaPedido) {
                const QPair<int, int> clave(r.NumeroRegistro, r.LineaRegistro);
                auto f = fechasPrograma.find(clave);
                // The date depends on the order line alone, so articles and notes that serve the
                // same line share one query.
                if (f == fechasPrograma.end()) {
                    // The latest schedule's date, as the program writes a date.
                    const QDateTime d =
                        Fila({QStringLiteral("MAX(D.FechaMensaje) AS Fecha")},
                             QStringLiteral("FROM LDELINS L JOIN DELINS D ON L.NumeroMensaje = D.NumeroMensaje "
                                            "WHERE L.NumeroRegistro = ? AND L.LineaRegistro = ?"),
                             {r.NumeroRegistro, r.LineaRegistro})
                            .Fecha(QStringLiteral("Fecha"));
                    // A line without schedules is stored as an empty text and not asked for again.
                    // A latest message dated at exactly midnight prints as a date alone, one at
                    // 08:30 as date and time. The iterator is taken from the insertion because the
                    // earlier one marks the end.
                    f = fechasPrograma.insert(clave, !d.isValid()                ? QString()
                                                     : d.time() == QTime(0, 0) ? fw::FechaRegional(d.date())
                                                                               : fw::FechaHoraRegional(d));
                }
                l.insert(QStringLiteral("NumeroOrden"), f.value());
                l.insert(QStringLiteral("NumeroRegistro"), r.NumeroRegistro);
                l.insert(QStringLiteral("LineaRegistro"), r.LineaRegistro);
            }
            l.insert(QStringLiteral("Pais"), QStringLiteral("ES"));
            l.insert(QStringLiteral("NumeroEtiquetaMaestra"), r.EtiquetasContenedor);
            l.insert(QStringLiteral("NumeroEtiquetaEnvase"), r.EtiquetasEnvase);
            lineas << l;
        }
    }
    // Written once all the notes are gathered, headers before lines, with the same column lists
    // that defined the tables.
    EscribirCabecerasYLineas(Impresion, ColumnasCabecera(), cabeceras, ColumnasLineas(), lineas);
}
