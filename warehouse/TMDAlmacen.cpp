// The warehouse data module while it lives: its parameters, the
// redefinition test, the assembly seam, list insertion and the question
// asked when a record is held by another user.
#include "warehouse/TMDAlmacen.h"

#include "data/ContextoDatos.h"
#include "data/TModuloDatos.h"
#include "data/TZRBTable.h"
#include "helpers/Mensajes.h"
#include "platform/dataset/FallosTolerados.h"
#include "platform/dataset/Field.h"

#include <QStringList>
#include <exception>

TMDAlmacen* MDAlmacen = nullptr;
QString TMDAlmacen::RutinasRedefinidas;

namespace tmdAlmacen {

const QString kSIAlmacen = QStringLiteral("SI");
const QString kNOAlmacen = QStringLiteral("NO");

// The switches a new parameter row starts with, all "NO".
const char* const kInterruptoresAlmacen[] = {"ControlAlmacenes",  "ControlNumeroLote", "ControlVersion",
                                             "MontajeAutomatico", "CalcularCodigoEAN", "RecalculoTarifaAuto",
                                             "ControlUbicaciones"};

// The tables the movement routines write and read by statement.
const char* const kTablasMovimientos[] = {"ARTICULO", "MOVIMTO",  "ALMACEN", "NALMACEN",
                                          "ORDEN",    "COMPONEN", "INVENT",  "LINVENT"};

TMontajeAlmacen& MontajeInstalado()
{
    static TMontajeAlmacen m;
    return m;
}

TMDAlmacen::TMantenimientoLista& ListaAlmacen()
{
    static TMDAlmacen::TMantenimientoLista l;
    return l;
}

} // namespace tmdAlmacen

TMDAlmacen::TMDAlmacen(QObject* Owner) : TModuloDatosModulo(QStringLiteral("MDAlmacen"), Owner)
{
    Parametros = new TZRBTable(this);
    Parametros->setObjectName(QStringLiteral("Parametros"));
    Parametros->SetDatabaseName(QStringLiteral("ZRBPDX"));
    Parametros->SetTableName(QStringLiteral("PARAALMA"));
}

TMDAlmacen::~TMDAlmacen() = default;

TMDAlmacen* TMDAlmacen::CrearMDAlmacen(QObject* Owner)
{
    return CrearInstancia(MDAlmacen, Owner);
}

void TMDAlmacen::ModuloDatosCreate(QObject* /*Sender*/)
{
    fSentencias = 0;
    // The movement routines write these tables with their own statements:
    // a company that lacks one gets it from the structure files now rather
    // than failing at its first movement.
    CrearTablasQueFalten(tmdAlmacen::kTablasMovimientos);
    if (!AbrirParametros(Parametros))
        return;
    // A company without its warehouse parameters gets them now, every
    // switch off, so that each caller's test ("SI" or "NO") reads the same.
    CrearFilaParametros(Parametros, TFaltaParametros::TablaVacia, [](TZRBTable& fila) {
        for (const char* campo : tmdAlmacen::kInterruptoresAlmacen)
            fila.FieldByName(QLatin1String(campo))->SetAsString(tmdAlmacen::kNOAlmacen);
    });
}

QString TMDAlmacen::Parametro(const QString& Campo) const
{
    return LeerParametro(Parametros, Campo);
}

bool TMDAlmacen::ControlAlmacenes() const
{
    return Parametro(QStringLiteral("ControlAlmacenes")) == tmdAlmacen::kSIAlmacen;
}

bool TMDAlmacen::ControlNumeroLote() const
{
    return Parametro(QStringLiteral("ControlNumeroLote")) == tmdAlmacen::kSIAlmacen;
}

bool TMDAlmacen::ControlVersion() const
{
    return Parametro(QStringLiteral("ControlVersion")) == tmdAlmacen::kSIAlmacen;
}

bool TMDAlmacen::ControlUbicaciones() const
{
    return Parametro(QStringLiteral("ControlUbicaciones")) == tmdAlmacen::kSIAlmacen;
}

TMDAlmacenExt& TMDAlmacen::MDAlmacenExt()
{
    // The extension module's own answers stand until a hook replaces them.
    static TMDAlmacenExt ext = [] {
        TMDAlmacenExt e;
        e.InsertarMovimiento = [](const TDatosMovimiento&, int& Numero, QString&) {
            Numero = 0;
            return true;
        };
        e.EliminarMovimiento = [](int) { return true; };
        e.RegeneraMovimientos = [](const QString&, const QString&, const QString&, const QString&, const QString&,
                                   const QDate&, const QTime&, int) { return true; };
        e.ExisteVersion = [](const QString&, const QString&) { return true; };
        e.InsertarMovimientosMontaje = [](int) { return true; };
        e.EliminarMovimientosMontaje = [](int) { return true; };
        return e;
    }();
    return ext;
}

bool TMDAlmacen::EsRutinaRedefinida(const QString& Nombre)
{
    return RutinasRedefinidas.contains(u':' + Nombre + u':', Qt::CaseSensitive);
}

void TMDAlmacen::InstalarMontaje(const TMontajeAlmacen& Montaje)
{
    tmdAlmacen::MontajeInstalado() = Montaje;
}

bool TMDAlmacen::TieneMontajeAutomatico(const QString& CodigoArticulo)
{
    const auto& m = tmdAlmacen::MontajeInstalado();
    return m.TieneMontajeAutomatico ? m.TieneMontajeAutomatico(CodigoArticulo)
                                    : TieneMontajeAutomaticoArticulo(CodigoArticulo);
}

bool TMDAlmacen::InsertarMovimientosMontaje(int NumeroMovimiento)
{
    if (EsRutinaRedefinida(QStringLiteral("InsertarMovimientosMontaje")))
        return MDAlmacenExt().InsertarMovimientosMontaje(NumeroMovimiento);
    const auto& m = tmdAlmacen::MontajeInstalado();
    return m.InsertarMovimientosMontaje ? m.InsertarMovimientosMontaje(NumeroMovimiento)
                                        : InsertarMovimientosMontajeAlmacen(NumeroMovimiento);
}

bool TMDAlmacen::InsertarMovimientosMontaje(int NumeroMovimiento, const QString& CodigoArticulo)
{
    if (EsRutinaRedefinida(QStringLiteral("InsertarMovimientosMontaje"))
        || tmdAlmacen::MontajeInstalado().InsertarMovimientosMontaje)
        return InsertarMovimientosMontaje(NumeroMovimiento);
    return InsertarMovimientosMontajeAlmacen(NumeroMovimiento, nullptr, CodigoArticulo);
}

bool TMDAlmacen::EliminarMovimientosMontaje(int NumeroMovimiento)
{
    if (EsRutinaRedefinida(QStringLiteral("EliminarMovimientosMontaje")))
        return MDAlmacenExt().EliminarMovimientosMontaje(NumeroMovimiento);
    const auto& m = tmdAlmacen::MontajeInstalado();
    return m.EliminarMovimientosMontaje ? m.EliminarMovimientosMontaje(NumeroMovimiento)
                                        : EliminarMovimientosMontajeAlmacen(NumeroMovimiento);
}

void TMDAlmacen::InsertarElementoLista(int Indice, const QString& Lista, const QString& Elemento,
                                       const QString& Separador, QString& Resultado)
{
    // The list is a line list: every element ends with the separator, so
    // the last separator closes the last element rather than opening an
    // empty one.
    QStringList lineas = Separador.isEmpty() ? QStringList{Lista} : Lista.split(Separador);
    if (!lineas.isEmpty() && lineas.last().isEmpty())
        lineas.removeLast();
    lineas.insert(qBound(0, Indice, int(lineas.size())), Elemento);
    Resultado.clear();
    for (const QString& l : lineas)
        Resultado += l + Separador;
}

bool TMDAlmacen::ReintentarRegistroBloqueado()
{
    QString respuesta;
    MensajeConfirmacion(QStringLiteral("  ¡ El registro está bloqueado por otro usuario !.   ¿ Desea intentarlo de "
                                       "nuevo ?."),
                        tmdAlmacen::kNOAlmacen, respuesta);
    return respuesta == tmdAlmacen::kSIAlmacen;
}

void TMDAlmacen::SetMantenimientoLista(TMantenimientoLista Lista)
{
    tmdAlmacen::ListaAlmacen() = std::move(Lista);
}

QString TMDAlmacen::MantenimientoLista(const QString& Parametros, const QString& Datos)
{
    const TMantenimientoLista& lista = tmdAlmacen::ListaAlmacen();
    return lista ? lista(Parametros, Datos) : Datos;
}
