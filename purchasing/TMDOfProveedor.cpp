// The supplier-offer data module while it lives: its parameters, the
// states of requests and offers, the quantities of request lines, the offer
// totals and the numbers of new offers and requests.
#include "purchasing/TMDOfProveedor.h"

#include "data/ContextoDatos.h"
#include "data/TModuloDatos.h"
#include "data/TZRBDatabase.h"
#include "data/TZRBTable.h"
#include "helpers/Mensajes.h"
#include "platform/dataset/FallosTolerados.h"
#include "platform/dataset/Field.h"
#include "purchasing/Compras_Interno.h"
#include "purchasing/TMDCompras.h"
#include "purchasing/TotalesCompras.h"

#include <exception>

// The shared instance, null until CrearMDOfProveedor hands it to CrearInstancia; code that uses it
// must allow for null.
TMDOfProveedor* MDOfProveedor = nullptr;

namespace tmdOfProveedor {

// The tables the routines read and write by statement: a company that
// lacks one gets it at creation rather than failing at its first offer.
const char* const kTablasOfertas[] = {"SOLICTD", "LSOLICTD", "OFERTAP", "LOFERTAP"};

// A document's global state from its lines: Abierto while a line is in
// that word, else Cerrado. False (nothing written) when the document does
// not exist or a statement fails.
bool AsignaEstadoGlobal(const QString& Cabecera, const QString& Lineas, const QString& Clave, int Numero,
                        const QString& Abierto, const QString& Cerrado)
{
    // Number zero means there is no document, which counts as done and not as a failure.
    if (Numero == 0)
        return true;
    fw::db::TDbConnection* c = TMDOfProveedor::Conexion();
    if (!c)
        return false;
    bool correcta = false;
    // Existence is checked first because an UPDATE that matches no row still succeeds, and the
    // caller would take a missing document for an updated one.
    const QVariant existe = compras::Primero(*c,
                                             QStringLiteral("SELECT COUNT(*) FROM ") + Cabecera
                                                 + QStringLiteral(" WHERE ") + Clave + QStringLiteral(" = ?"),
                                             {Numero}, &correcta);
    if (!correcta || compras::Numero(existe) == 0)
        return false;
    const QVariant abiertas =
        compras::Primero(*c,
                         QStringLiteral("SELECT COUNT(*) FROM ") + Lineas + QStringLiteral(" WHERE ") + Clave
                             + QStringLiteral(" = ? AND Estado = ?"),
                         {Numero, Abierto}, &correcta);
    // A failed count must not pass for zero, which would close a document that still has open
    // lines.
    if (!correcta)
        return false;
    // One open line among many keeps the document open. A document without lines counts zero and
    // takes the closed word.
    const QString estado = compras::Numero(abiertas) > 0 ? Abierto : Cerrado;
    return c
        ->Exec(QStringLiteral("UPDATE ") + Cabecera + QStringLiteral(" SET EstadoGlobal = ? WHERE ") + Clave
                   + QStringLiteral(" = ?"),
               {estado, Numero})
        .Ok();
}

} // namespace tmdOfProveedor

using namespace tmdOfProveedor;

// Only names the parameters table and its database; it is opened in ModuloDatosCreate, once the
// other tables have been seen to.
TMDOfProveedor::TMDOfProveedor(QObject* Owner) : TModuloDatosModulo(QStringLiteral("MDOfProveedor"), Owner)
{
    Parametros = new TZRBTable(this);
    Parametros->setObjectName(QStringLiteral("Parametros"));
    Parametros->SetDatabaseName(QStringLiteral("ZRBPDX"));
    Parametros->SetTableName(QStringLiteral("PARAOPRO"));
}

TMDOfProveedor::~TMDOfProveedor() = default;

TMDOfProveedor* TMDOfProveedor::CrearMDOfProveedor(QObject* Owner)
{
    return CrearInstancia(MDOfProveedor, Owner);
}

// The order matters: missing tables are created first, then the parameters are opened, and only an
// open table can be given its first row. If it does not open, the defaults are skipped.
void TMDOfProveedor::ModuloDatosCreate(QObject* /*Sender*/)
{
    if (!ModuloDatos)
        return;
    CrearTablasQueFalten(kTablasOfertas);
    if (!AbrirParametros(Parametros))
        return;
    // A company without offer parameters gets them now: plain numbering.
    CrearFilaParametros(Parametros, TFaltaParametros::TablaVacia, [](TZRBTable& fila) {
        // With both switches at NO, NuevoNumero ignores the series code for offers and for
        // requests until someone turns them on.
        fila.FieldByName(QStringLiteral("Series"))->SetAsString(QStringLiteral("NO"));
        fila.FieldByName(QStringLiteral("SeriesSolicitudes"))->SetAsString(QStringLiteral("NO"));
    });
}

QString TMDOfProveedor::Parametro(const QString& Campo) const
{
    return LeerParametro(Parametros, Campo);
}

// Only the exact text SI turns a switch on; a blank or another value leaves it off.
bool TMDOfProveedor::ParametroSI(const QString& Campo) const
{
    return Parametro(Campo) == QLatin1String("SI");
}

void TMDOfProveedor::RefrescarParametros()
{
    if (!Parametros || !ModuloDatos)
        return;
    // Opening a closed table already reads it, so the Refresh below is only for one that was open
    // and may hold old values.
    if (!Parametros->Active()) {
        ModuloDatos->AbrirEIniciarTablaOK(Parametros);
        return;
    }
    fw::dataset::MejorEsfuerzo("Releer los parámetros de ofertas", [&] { Parametros->Refresh(); });
}

// Needs no instance, which lets AsignaEstadoGlobal use it from outside the class. The result can
// be null, and the methods here test it before use.
fw::db::TDbConnection* TMDOfProveedor::Conexion()
{
    return ConexionEmpresaActiva();
}

// The request is Pendiente while at least one line is, otherwise Terminada. The states are read
// from the stored lines, so change those first and call this afterwards.
bool TMDOfProveedor::AsignaEstadoSolicitud(int NumeroSolicitud)
{
    return AsignaEstadoGlobal(QStringLiteral("SOLICTD"), QStringLiteral("LSOLICTD"), QStringLiteral("NumeroSolicitud"),
                              NumeroSolicitud, QStringLiteral("Pendiente"), QStringLiteral("Terminada"));
}

// The same rule for offers: Ofertada while at least one line is in that state, Resuelta once none
// is left.
bool TMDOfProveedor::AsignaEstadoOferta(int NumeroOferta)
{
    return AsignaEstadoGlobal(QStringLiteral("OFERTAP"), QStringLiteral("LOFERTAP"), QStringLiteral("NumeroOferta"),
                              NumeroOferta, QStringLiteral("Ofertada"), QStringLiteral("Resuelta"));
}

// Reopens the line only. The request keeps its global state until AsignaEstadoSolicitud is called.
// A line that does not exist still gives true, because an update without matches is no error.
bool TMDOfProveedor::AsignaEstadoPendienteLSolicitud(int NumeroSolicitud, int Linea)
{
    if (NumeroSolicitud == 0)
        return true;
    fw::db::TDbConnection* c = Conexion();
    return c
           && c->Exec(QStringLiteral("UPDATE LSOLICTD SET Estado = ? WHERE NumeroSolicitud = ? AND Linea = ?"),
                      {QStringLiteral("Pendiente"), NumeroSolicitud, Linea})
                  .Ok();
}

// Touches the line only, so AsignaEstadoOferta has to follow for the offer to show the change.
bool TMDOfProveedor::AsignaEstadoOfertadaLOferta(int NumeroOferta, int Linea)
{
    if (NumeroOferta == 0)
        return true;
    fw::db::TDbConnection* c = Conexion();
    // An offer line that does not exist is left as it is: nothing matches.
    return c
           && c->Exec(QStringLiteral("UPDATE LOFERTAP SET Estado = ? WHERE NumeroOferta = ? AND Linea = ?"),
                      {QStringLiteral("Ofertada"), NumeroOferta, Linea})
                  .Ok();
}

// What counts as received for a request is what suppliers have offered: the quantities of the
// offer lines that point to this request line are added up over all offers, whatever their state.
double TMDOfProveedor::CantidadRecibidaSolicitud(int NumeroSolicitud, int Linea)
{
    fw::db::TDbConnection* c = Conexion();
    if (NumeroSolicitud == 0 || !c)
        return 0;
    return compras::Numero(compras::Primero(
        *c, QStringLiteral("SELECT SUM(Cantidad) FROM LOFERTAP WHERE NumeroSolicitud = ? AND LineaSolicitud = ?"),
        {NumeroSolicitud, Linea}));
}

// Gives what is still to be offered for a request line. Zero also stands for request zero, no
// connection and a line that is not found, so it does not prove that the line was covered.
double TMDOfProveedor::CantidadPteRecibirSolicitud(int NumeroSolicitud, int Linea)
{
    fw::db::TDbConnection* c = Conexion();
    if (NumeroSolicitud == 0 || !c)
        return 0;
    bool hallada = false;
    QString estado;
    double pedida = 0;
    c->ReadRows(QStringLiteral("SELECT Estado, Cantidad FROM LSOLICTD WHERE NumeroSolicitud = ? AND Linea = ?"),
                {NumeroSolicitud, Linea}, 2, [&](const QVariant* v) {
                    hallada = true;
                    estado = v[0].toString().trimmed();
                    pedida = compras::Numero(v[1]);
                });
    // A finished line has nothing pending even if less was offered than asked, so the offers are
    // not added up for it.
    if (!hallada || estado == QLatin1String("Terminada"))
        return 0;
    const double ofertada = CantidadRecibidaSolicitud(NumeroSolicitud, Linea);
    // With 10 asked for, 4 offered leave 6, while 12 offered give 0 and not -2.
    return pedida > ofertada ? pedida - ofertada : 0;
}

// The totals are blanked first, so a caller that ignores the message still gets zeros and not the
// figures of an earlier offer.
void TMDOfProveedor::CalculaTotalesOferta(int NumeroOferta, TTotalesOferta& TotalesOferta)
{
    TotalesOferta = TTotalesOferta();
    fw::db::TDbConnection* c = Conexion();
    if (NumeroOferta == 0 || !c)
        return;
    fw::funciones::TTotalesCompra t;
    fw::db::TDbError fallo;
    if (!fw::funciones::fnTalven_CalculaTotalesOfertaProveedor(*c, NumeroOferta, QString(), t, &fallo)) {
        // The calculation can fail without a database error, and then the totals stay blank with
        // no message. Only a real error is shown, with its text.
        if (fallo.Class != fw::db::TDbErrorClass::None)
            MensajeAviso(QStringLiteral("Error. No es posible ejecutar la sentencia SQL. Motivo: ") + fallo.Text);
        return;
    }
    // Only the overall amounts are passed on; the breakdown by tax group that purchase orders
    // receive is not copied here.
    TotalesOferta.ImporteDtoComercial = t.ImporteDtoComercial;
    TotalesOferta.ImporteDtoEspecial = t.ImporteDtoEspecial;
    TotalesOferta.ImporteDtoPPago = t.ImporteDtoPPago;
    TotalesOferta.ImporteRgoFinanciacion = t.ImporteRgoFinanciacion;
    TotalesOferta.Subtotal = t.Subtotal;
    TotalesOferta.BaseImponible = t.BaseImponible;
    TotalesOferta.Impuestos = t.Impuestos;
    TotalesOferta.TotalOferta = t.Total;
}

// Follows the numbering rules of the purchasing module but reads its switches from this module's
// own parameters. They are read again first, so a change of switch counts for the next number.
// Returns -1 without a connection or for an unknown series.
int TMDOfProveedor::NuevoNumero(const QString& Interruptor, const QString& Tabla, const QString& Campo, int CodigoSerie)
{
    RefrescarParametros();
    fw::db::TDbConnection* c = Conexion();
    if (!c)
        return -1;
    // Without series the code is not looked up at all, so an unknown one does no harm here.
    if (!ParametroSI(Interruptor))
        return compras::SiguienteNumero(*c, Tabla, Campo, 0, 0);
    bool hallada = false;
    QVariant digitos;
    c->ReadRows(QStringLiteral("SELECT NumeroDigitos FROM SERIE WHERE Codigo = ?"), {CodigoSerie}, 1,
                [&](const QVariant* v) {
                    hallada = true;
                    digitos = v[0];
                });
    if (!hallada)
        return -1;
    bool ok = false;
    // A null digit count gives 0, which RangoSerie turns into nine digits. Series 7 with 5 digits
    // is numbered from 70000 to 79999.
    const int d = digitos.toInt(&ok);
    qlonglong desde = 0, hasta = 0;
    TMDCompras::RangoSerie(CodigoSerie, ok ? d : 0, desde, hasta);
    return compras::SiguienteNumero(*c, Tabla, Campo, desde, hasta);
}

// Offers follow the switch Series, separate from the one for requests.
int TMDOfProveedor::NuevoNumeroOferta(int CodigoSerie)
{
    return NuevoNumero(QStringLiteral("Series"), QStringLiteral("OFERTAP"), QStringLiteral("NumeroOferta"),
                       CodigoSerie);
}

// Requests for offers have their own switch and table, so their numbers run independently of the
// offers'.
int TMDOfProveedor::NuevoNumeroSolicitud(int CodigoSerie)
{
    return NuevoNumero(QStringLiteral("SeriesSolicitudes"), QStringLiteral("SOLICTD"),
                       QStringLiteral("NumeroSolicitud"), CodigoSerie);
}
