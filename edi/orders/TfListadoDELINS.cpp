// The delivery schedule printouts: what the two share.
#include "edi/orders/TfListadoDELINS.h"

#include "common/services/TfGENEINIC.h"
#include "data/TZRBTable.h"
#include "printing/TfVAZEROVE.h"
#include "purchasing/TfListadoDocumentoCompras.h"
#include "warehouse/TMDAlmacen.h"

#include <QLineEdit>

namespace tfListadoDelins {

// Only SinDatos is set; the other members keep whatever TAspecto gives them by default. It is a
// free function because its result is needed for the base class initialiser, before the form
// object itself exists.
TfListadoImpreso::TAspecto AspectoDELINS()
{
    TfListadoImpreso::TAspecto a;
    a.SinDatos = "No existen datos para listar.";
    return a;
}

// Columns LineasMensaje selects from LDELINS. Rows are read back by column name, so a field used
// while filling the lines has to be listed here first.
const QStringList kCamposLinea = {QStringLiteral("Linea"),
                                  QStringLiteral("CodigoDireccionEnvio"),
                                  QStringLiteral("SuPedido"),
                                  QStringLiteral("CodigoAlternativo"),
                                  QStringLiteral("CodigoArticulo"),
                                  QStringLiteral("UltimoAlbaran"),
                                  QStringLiteral("FechaUltimoAlbaran"),
                                  QStringLiteral("CantidadUltimoAlbaran"),
                                  QStringLiteral("FechaEntrega"),
                                  QStringLiteral("Cantidad"),
                                  QStringLiteral("Precio"),
                                  QStringLiteral("Dto1"),
                                  QStringLiteral("Dto2"),
                                  QStringLiteral("Dto3"),
                                  QStringLiteral("TipoEntrega"),
                                  QStringLiteral("SituacionPrograma")};

} // namespace tfListadoDelins

// The single instance is built on the first call and returned by reference, so what a caller
// writes into it stays there until TomarPreseleccion consumes it.
TSeleccionInicialDELINS& SeleccionInicialDELINS()
{
    static TSeleccionInicialDELINS seleccion;
    return seleccion;
}

TfListadoDELINS::TfListadoDELINS(const QString& NombreForm, const QString& Titulo, const QString& TipoDocumento,
                                 QWidget* Parent)
    : TfListadoDocumentos(NombreForm, Titulo, TipoDocumento, tfListadoDelins::AspectoDELINS(), Parent)
{
    TfGENEINIC::AsignarTecladoEstandar(*this);
    DesdeNumeroMensaje = AgregarCampo("DesdeNumeroMensaje", QStringLiteral("Desde Nº Mensaje"), QString(), 30);
    // The range is compared as text in the queries, so a run of z serves as the upper bound: a
    // number such as "2024A" sorts below it.
    HastaNumeroMensaje =
        AgregarCampo("HastaNumeroMensaje", QStringLiteral("Hasta"), QStringLiteral("zzzzzzzzzzzzzzzzzzzz"), 30);
}

TfListadoDELINS::~TfListadoDELINS() = default;

void TfListadoDELINS::TomarPreseleccion()
{
    TSeleccionInicialDELINS& p = SeleccionInicialDELINS();
    // One bound is enough to replace both fields. With neither given, the fields keep their
    // current text.
    if (!p.DesdeMensaje.isEmpty() || !p.HastaMensaje.isEmpty()) {
        DesdeNumeroMensaje->setText(p.DesdeMensaje);
        // A lone lower bound selects a single message: "120" with no upper bound becomes 120 to
        // 120. A lone upper bound "130" leaves the lower field empty, so the range runs from the
        // start up to 130.
        HastaNumeroMensaje->setText(p.HastaMensaje.isEmpty() ? p.DesdeMensaje : p.HastaMensaje);
    }
    TomarFechaMensaje(p.FechaMensaje);
    // The selection is good for one use. Since p refers to the shared instance, this reset must
    // come after the last read, and it keeps the next form from inheriting the range.
    p = TSeleccionInicialDELINS();
}

// RellenarCabeceras assigns these columns by name, so a renamed column must be changed in both
// places.
QString TfListadoDELINS::DefinicionCabecera() const
{
    const QList<TColumnaTemporal> c = {
        {1, "NumeroMensaje", "ftString", 35, true},  {2, "NumeroCopias", TipoNumerador(), 0, false},
        {3, "FechaMensaje", "ftDateTime", 0, false}, {4, "CodigoCliente", "ftInteger", 0, false},
        {5, "Nombre", "ftString", 40, false},        {6, "RazonSocial", "ftString", 100, false},
        {7, "Direccion", "ftString", 40, false},     {8, "CodigoPostal", "ftString", 20, false},
        {9, "Poblacion", "ftString", 40, false},     {10, "Provincia", "ftString", 40, false},
        {11, "Pais", "ftString", 40, false},         {12, "Membrete", "ftMemo", 10, false},
        {13, "CIF", "ftString", 30, false},
    };
    return Definicion(QStringLiteral("Tabla Temporal"), c);
}

QString TfListadoDELINS::DefinicionLineas() const
{
    QList<TColumnaTemporal> c = {
        {1, "NumeroMensaje", "ftString", 35, true},
        {2, "Linea", TipoNumerador(), 0, true},
        {3, "SuPedido", "ftString", 30, false},
        {4, "CodigoAlternativo", "ftString", 30, false},
        {5, "CodigoArticulo", "ftString", 30, false},
        {6, "Descripcion", "ftString", 40, false},
        {7, "Cantidad", "ftFloat", 0, false},
        {8, "FechaEntrega", "ftDateTime", 0, false},
        {9, "UltimoAlbaran", "ftInteger", 0, false},
        {10, "FechaUltimoAlbaran", "ftDateTime", 0, false},
        {11, "CantidadUltimoAlbaran", "ftFloat", 0, false},
        {12, "TipoEntrega", "ftString", 30, false},
        {13, "SituacionPrograma", "ftString", 30, false},
        {14, "CantidadAtraso", "ftFloat", 0, false},
        {15, "CodigoDireccionEnvio", "ftString", 10, false},
    };
    // The shared columns take numbers 1 to 15; the printout's own columns follow them.
    c << ColumnasLineasPropias();
    return Definicion(QStringLiteral("Tabla Temporal 1"), c);
}

// Looks for the first message header in the range and tests that its number is not empty. Only
// DELINS is consulted, so a message without lines still counts as data.
bool TfListadoDELINS::HayDatos()
{
    return !Fila({QStringLiteral("NumeroMensaje")},
                 QStringLiteral("FROM DELINS WHERE NumeroMensaje >= ? AND NumeroMensaje <= ? ORDER BY NumeroMensaje "
                                "LIMIT 1"),
                 {DesdeNumeroMensaje->text(), HastaNumeroMensaje->text()})
                .Texto(QStringLiteral("NumeroMensaje"))
                .isEmpty();
}

void TfListadoDELINS::RellenarCabeceras(TfVAZEROVE& Impresion)
{
    const QString separador = TfListadoDocumentoCompras::SeparadorMembrete();
    // The LEFT JOIN keeps messages whose customer code has no CLIENTE row. Columns are requested
    // with the D or C prefix but read back by bare name, so two selected columns must not share
    // one.
    const QList<TFilaListado> mensajes =
        Filas({QStringLiteral("D.NumeroMensaje"), QStringLiteral("D.FechaMensaje"), QStringLiteral("D.CodigoCliente"),
               QStringLiteral("C.Codigo"), QStringLiteral("C.Nombre"), QStringLiteral("C.RazonSocial"),
               QStringLiteral("C.Direccion"), QStringLiteral("C.CodigoPostal"), QStringLiteral("C.Poblacion"),
               QStringLiteral("C.Provincia"), QStringLiteral("C.Pais"), QStringLiteral("C.CIF")},
              QStringLiteral("FROM DELINS D LEFT JOIN CLIENTE C ON C.Codigo = D.CodigoCliente WHERE D.NumeroMensaje "
                             ">= ? AND D.NumeroMensaje <= ? ORDER BY D.NumeroMensaje"),
              {DesdeNumeroMensaje->text(), HastaNumeroMensaje->text()});
    TZRBTable& cabecera = *Impresion.Temporal;
    for (const TFilaListado& m : mensajes) {
        // Cancellation is checked between messages, before Append, so no header is left half
        // filled. Messages already written stay in the temporary tables.
        if (ListadoCanceladoAhora())
            break;
        cabecera.Append();
        Asignar(cabecera, QStringLiteral("NumeroMensaje"), m.Valor(QStringLiteral("NumeroMensaje")));
        Asignar(cabecera, QStringLiteral("NumeroCopias"), 1);
        Asignar(cabecera, QStringLiteral("FechaMensaje"), m.Valor(QStringLiteral("FechaMensaje")));
        Asignar(cabecera, QStringLiteral("CodigoCliente"), m.Valor(QStringLiteral("CodigoCliente")));
        // Codigo comes from the CLIENTE side of the join and is null when no customer matched. The
        // header then carries the message data and customer code, with the address fields and
        // Membrete left unassigned.
        if (!m.Valor(QStringLiteral("Codigo")).isNull()) {
            for (const char* campo :
                 {"Nombre", "RazonSocial", "Direccion", "CodigoPostal", "Poblacion", "Provincia", "Pais", "CIF"})
                Asignar(cabecera, QLatin1String(campo), m.Valor(QLatin1String(campo)));
            Asignar(cabecera, QStringLiteral("Membrete"), TfListadoDocumentoCompras::Membrete(m, separador));
        }
        // The header is posted before its lines are written, so they follow a completed row.
        cabecera.Post();
        RellenarLineas(*Impresion.LTemporal, m);
    }
}

// Fills the row currently being edited and does not post it. Quantity, delivery date and the other
// line columns are left to the caller. The description is not in LDELINS, so each call costs a
// query on ARTICULO.
void TfListadoDELINS::AsignarIdentificacion(TZRBTable& Lineas, const TFilaListado& Linea)
{
    for (const char* campo : {"CodigoDireccionEnvio", "SuPedido", "CodigoArticulo", "CodigoAlternativo",
                              "UltimoAlbaran", "FechaUltimoAlbaran", "CantidadUltimoAlbaran"})
        Asignar(Lineas, QLatin1String(campo), Linea.Valor(QLatin1String(campo)));
    Asignar(Lineas, QStringLiteral("Descripcion"), DescripcionArticulo(Linea.Texto(QStringLiteral("CodigoArticulo"))));
}

QList<TFilaListado> TfListadoDELINS::LineasMensaje(const QString& NumeroMensaje)
{
    return Filas(tfListadoDelins::kCamposLinea, QStringLiteral("FROM LDELINS WHERE NumeroMensaje = ? ORDER BY Linea"),
                 {NumeroMensaje});
}

// Opens a row and leaves it unposted for the caller to complete. Linea comes from the counter, not
// from LDELINS: with Contador at 1 the row gets 1 and the counter becomes 2. Passing the same
// counter throughout a message keeps the NumeroMensaje and Linea pair distinct.
void TfListadoDELINS::NuevaFila(TZRBTable& Lineas, const QString& NumeroMensaje, int& Contador)
{
    Lineas.Append();
    Asignar(Lineas, QStringLiteral("NumeroMensaje"), NumeroMensaje);
    Asignar(Lineas, QStringLiteral("Linea"), Contador++);
}

// Without the warehouse module the result is 0, which the caller cannot tell apart from nothing
// left to send.
double TfListadoDELINS::PendienteEnviar(int NumeroRegistro, int Linea)
{
    return MDAlmacen ? MDAlmacen->CantidadPteEnviarPedido(NumeroRegistro, Linea) : 0;
}

QString TfListadoDELINS::DescripcionArticulo(const QString& CodigoArticulo)
{
    return Fila({QStringLiteral("Descripcion")}, QStringLiteral("FROM ARTICULO WHERE Codigo = ?"), {CodigoArticulo})
        .Texto(QStringLiteral("Descripcion"));
}
