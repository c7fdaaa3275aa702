// The purchasing data module while it lives: its parameters, its tables
// and the redefinition test.
#include "purchasing/TMDCompras.h"

#include "data/ContextoDatos.h"
#include "data/TModuloDatos.h"
#include "data/TZRBDatabase.h"
#include "data/TZRBTable.h"
#include "helpers/Mensajes.h"
#include "platform/dataset/FallosTolerados.h"
#include "platform/dataset/Field.h"

#include <exception>

// Builds the purchasing module's table objects, opens its parameter row and answers what that row
// and the list of redefined routines say. The constructor only prepares the tables;
// ModuloDatosCreate then needs the central data module to add missing tables and open Parametros.
// Parametro and ParametroSI read that open row, and RefrescarParametros renews it. The record
// tables stay closed until a routine passes them to AbrirTablas.
TMDCompras* MDCompras = nullptr;
QString TMDCompras::RutinasRedefinidas;

namespace tmdCompras {

// The switches a new parameter row starts with, all "NO".
const char* const kInterruptoresCompras[] = {"InformesInspeccion", "TieneImpuestoEcologico", "SeriesSolicitudes",
                                             "SeriesPedidosC", "AlertaAvisosHomologacion"};

// The tables the routines read and write by statement: a company that
// lacks one gets it from the structure files at creation rather than
// failing at its first order.
const char* const kTablasCompras[] = {"PEDIDOC",  "LPEDIDOC", "SOLIMAT", "ENTRADA", "LENTRADA", "FACTURAC",
                                      "DIRRECEP", "FPAGO",    "PAGO",    "COBRO",   "PARAEFEC", "LALBACOP",
                                      "RECIBIDA", "INTRSTAT", "MERCNCIA"};

} // namespace tmdCompras

TMDCompras::TMDCompras(QObject* Owner) : TModuloDatosModulo(QStringLiteral("MDCompras"), Owner)
{
    Parametros = Tabla(QStringLiteral("Parametros"), QStringLiteral("PARACCOM"));
    PedidoC = Tabla(QStringLiteral("PedidoC"), QStringLiteral("PEDIDOC"));
    LPedidoC = Tabla(QStringLiteral("LPedidoC"), QStringLiteral("LPEDIDOC"));
    Moneda = Tabla(QStringLiteral("Moneda"), QStringLiteral("MONEDA"));
    Proveedor = Tabla(QStringLiteral("Proveedor"), QStringLiteral("PROVEEDR"));
    Articulo = Tabla(QStringLiteral("Articulo"), QStringLiteral("ARTICULO"));
    Entrada = Tabla(QStringLiteral("Entrada"), QStringLiteral("ENTRADA"));
    LEntrada = Tabla(QStringLiteral("LEntrada"), QStringLiteral("LENTRADA"));
    OOrden = Tabla(QStringLiteral("OOrden"), QStringLiteral("OORDEN"));
    Facturac = Tabla(QStringLiteral("Facturac"), QStringLiteral("FACTURAC"));
    FPago = Tabla(QStringLiteral("FPago"), QStringLiteral("FPAGO"));
    Pago = Tabla(QStringLiteral("Pago"), QStringLiteral("PAGO"));
    Cobro = Tabla(QStringLiteral("Cobro"), QStringLiteral("COBRO"));
    DirRecepcion = Tabla(QStringLiteral("DirRecepcion"), QStringLiteral("DIRRECEP"));
    Solimat = Tabla(QStringLiteral("Solimat"), QStringLiteral("SOLIMAT"));
    LSolimat = Tabla(QStringLiteral("LSolimat"), QStringLiteral("LSOLIMAT"));
}

TMDCompras::~TMDCompras() = default;

// The module is passed as owner of each table, and the destructor deletes none itself. The table
// is only named and pointed at its database here, not opened.
TZRBTable* TMDCompras::Tabla(const QString& Nombre, const QString& NombreTabla)
{
    auto* t = new TZRBTable(this);
    t->setObjectName(Nombre);
    t->SetDatabaseName(QStringLiteral("ZRBPDX"));
    t->SetTableName(NombreTabla);
    return t;
}

TMDCompras* TMDCompras::CrearMDCompras(QObject* Owner)
{
    return CrearInstancia(MDCompras, Owner);
}

void TMDCompras::ModuloDatosCreate(QObject* /*Sender*/)
{
    if (!ModuloDatos)
        return;
    // Runs before the parameters are opened, so the tables exist even when the next step fails and
    // ends the creation. PARACCOM is not in this list.
    CrearTablasQueFalten(tmdCompras::kTablasCompras);
    if (!AbrirParametros(Parametros))
        return;
    // A company without purchasing parameters gets them now, so that every
    // switch reads "NO" and new orders start in a state of their own.
    CrearFilaParametros(Parametros, TFaltaParametros::TablaVacia, [](TZRBTable& fila) {
        for (const char* campo : tmdCompras::kInterruptoresCompras)
            fila.FieldByName(QLatin1String(campo))->SetAsString(QStringLiteral("NO"));
        fila.FieldByName(QStringLiteral("SituacionPedido"))->SetAsString(QStringLiteral("Pendiente"));
        fila.FieldByName(QStringLiteral("TipoPedido"))->SetAsString(QStringLiteral("Normal"));
    });
}

QString TMDCompras::Parametro(const QString& Campo) const
{
    return LeerParametro(Parametros, Campo);
}

// The comparison is exact: "Si", "S" or an empty value all count as off.
bool TMDCompras::ParametroSI(const QString& Campo) const
{
    return Parametro(Campo) == QLatin1String("SI");
}

void TMDCompras::RefrescarParametros()
{
    if (!Parametros || !ModuloDatos)
        return;
    // A closed table is opened, which already reads the row, so no Refresh follows.
    if (!Parametros->Active()) {
        ModuloDatos->AbrirEIniciarTablaOK(Parametros);
        return;
    }
    // Inside a run of invoices the row read at its start is kept, so every invoice works with the
    // same parameters.
    if (fParametrosDeLaTanda)
        return;
    fw::dataset::MejorEsfuerzo("Releer los parámetros de compras", [&] { Parametros->Refresh(); });
}

// The colons make only whole names match: with ":GeneraPedidoCompras:" in the list, asking for
// "GeneraPedido" searches ":GeneraPedido:" and finds nothing.
bool TMDCompras::EsRutinaRedefinida(const QString& Nombre)
{
    return RutinasRedefinidas.contains(u':' + Nombre + u':', Qt::CaseSensitive);
}

// One object, made at the first call and shared by reference, so a hook assigned through it is
// seen by every later caller.
TMDComprasExt& TMDCompras::MDComprasExt()
{
    static TMDComprasExt ext;
    return ext;
}

fw::db::TDbConnection* TMDCompras::Conexion() const
{
    return ConexionEmpresaActiva();
}

// Stops at the first table that fails; those opened before it are left open.
bool TMDCompras::AbrirTablas(std::initializer_list<TZRBTable*> Tablas)
{
    if (!ModuloDatos)
        return false;
    for (TZRBTable* t : Tablas)
        if (!ModuloDatos->AbrirEIniciarTablaOK(t))
            return false;
    return true;
}
