// The preventive plan's purchase orders: a subcontracting order for a plan
// operation and an order for a spare part. Every question and prompt is
// the plan's; the order itself is made by the purchasing module.
#include "maintenance/TfMANTPMAN.h"

#include "data/TModuloDatos.h"
#include "data/TZRBTable.h"
#include "helpers/Mensajes.h"
#include "helpers/Numeros.h"
#include "maintenance/MaestrosMantenimiento.h"
#include "maintenance/TMDMantenimiento.h"
#include "purchasing/RegistroCompras.h"
#include "purchasing/TMDCompras.h"

#include <QLineEdit>
#include <QTabWidget>

namespace tfMantPmanPedidos {

// Separates the Name=value lines that both order buttons join into the single text handed to
// GenerarPedido.
const QString kCRLF = QStringLiteral("\r\n");

// Gives an empty string for a null table or a field the table lacks, so callers need no check of
// their own. The text comes back untrimmed.
QString TextoCampoPlan(const TZRBTable* Tabla, const QString& Campo)
{
    const fw::dataset::TField* f = Tabla ? Tabla->FindField(Campo) : nullptr;
    return f ? f->AsString() : QString();
}

// Returned by reference so that the installer can replace the stored object and the getter can
// read it. The pointer stays null until something is installed.
std::unique_ptr<IPedidosPlanMantenimiento>& PedidosInstalados()
{
    // A function-local static is built on first use, so an installation made during start-up does
    // not depend on the order in which source files are initialised.
    static std::unique_ptr<IPedidosPlanMantenimiento> pedidos;
    return pedidos;
}

} // namespace tfMantPmanPedidos

// Returns the order number from the purchasing module, or 0 when that module is absent. The user
// has then already been told, so the caller can stop quietly on 0.
int TPedidosPlanCompras::GeneraPedidoCompras(const QString& DatosPedido)
{
    if (!MDCompras) {
        // A program without the purchasing module cannot make the order.
        MensajeInformacion(QStringLiteral("Esta opción no está disponible actualmente"));
        return 0;
    }
    return MDCompras->GeneraPedidoCompras(DatosPedido);
}

void TPedidosPlanCompras::ImprimirPedido(int NumeroPedido)
{
    ImprimirPedidoProveedor(NumeroPedido);
}

// Takes ownership and destroys whatever was installed before, so a reference obtained earlier from
// PedidosPlanMantenimiento must not be used afterwards. Passing null brings the purchasing
// module's implementation back.
void InstalarPedidosPlanMantenimiento(std::unique_ptr<IPedidosPlanMantenimiento> Pedidos)
{
    tfMantPmanPedidos::PedidosInstalados() = std::move(Pedidos);
}

// An installed implementation wins over the built-in one, which lives as long as the program. The
// choice is made again on each call.
IPedidosPlanMantenimiento& PedidosPlanMantenimiento()
{
    static TPedidosPlanCompras programa;
    IPedidosPlanMantenimiento* instalados = tfMantPmanPedidos::PedidosInstalados().get();
    return instalados ? *instalados : programa;
}

// Asks for the supplier first and the delivery date second, leaving the trimmed answers in the two
// reference parameters. Either may be left blank, and blank skips its check. False means an answer
// was refused and no order may be made.
bool TfMANTPMAN::PedirDatosPedido(const QString& Propuesto, QString& Proveedor, QString& FechaEntrega)
{
    Proveedor = Propuesto;
    MensajePedirDato(QStringLiteral("Introduzca el Código Proveedor: "), Proveedor);
    Proveedor = Proveedor.trimmed();
    if (!Proveedor.isEmpty()) {
        // A code that is not a number names no supplier either.
        bool numero = false;
        // The conversion must succeed before the query runs: "12a" would otherwise be looked up as
        // 0, the value toInt gives on failure.
        const int codigo = Proveedor.toInt(&numero);
        if (!numero
            || maestrosMantenimiento::ValorConsulta(QStringLiteral("SELECT Codigo FROM PROVEEDR WHERE Codigo = ?"),
                                                    {codigo})
                   .isNull()) {
            MensajeAviso(QStringLiteral("¡ No existe el proveedor !"));
            return false;
        }
    }
    // Cleared so that a date held by the caller is not offered as the proposed answer.
    FechaEntrega.clear();
    MensajePedirDato(QStringLiteral("Introduzca la Fecha Prevista de Entrega: "), FechaEntrega);
    FechaEntrega = FechaEntrega.trimmed();
    return FechaEntrega.isEmpty() || ValidarFecha(FechaEntrega, QStringLiteral("Fecha Prevista de Entrega"));
}

// Makes the order and then offers to print it. The same implementation serves both steps, so the
// number printed is one it issued itself.
void TfMANTPMAN::GenerarPedido(const QString& DatosPedido)
{
    IPedidosPlanMantenimiento& pedidos = PedidosPlanMantenimiento();
    const int numero = pedidos.GeneraPedidoCompras(DatosPedido);
    if (numero == 0)
        return;
    QString respuesta;
    MensajeConfirmacion(QStringLiteral("¿Desea imprimir ahora el documento de pedido correspondiente?"),
                        QStringLiteral("NO"), respuesta);
    if (respuesta == QLatin1String("SI"))
        pedidos.ImprimirPedido(numero);
}

void TfMANTPMAN::pbPedidoSubcontratacionClick(QObject*)
{
    Proteger([this] {
        if (PageControl1->currentWidget() != TabSheetPlan || !Table2->Active() || TModuloDatos::EsTablaVacia(Table2))
            return;
        const QString equipo = EditCodigoEquipo->text();
        const int operacion = Table2->FieldByName(QStringLiteral("NumeroOperacion"))->AsInteger();
        const QString descripcion = tfMantPmanPedidos::TextoCampoPlan(Table2, QStringLiteral("Descripcion"));
        const double uso = Table2->FieldByName(QStringLiteral("UsoAcumulado"))->AsFloat();
        const double periodicidad = Table2->FieldByName(QStringLiteral("Periodicidad"))->AsFloat();
        const double ultima = Table2->FieldByName(QStringLiteral("PuntoUltimaRealizacion"))->AsFloat();
        QString respuesta;
        // The operation falls due at its last realisation plus its periodicity. With 250 and 100
        // that is 350: an accumulated use of 349 brings up this extra question, while 350 goes
        // straight on.
        if (uso < periodicidad + ultima) {
            MensajeConfirmacion(QStringLiteral("¿La operacion ") + descripcion
                                    + QStringLiteral(" no esta vencida. ¿Desea continuar?"),
                                QStringLiteral("NO"), respuesta);
            if (respuesta != QLatin1String("SI"))
                return;
        }
        // The earlier question may have left "SI" here, and that answer must not carry over to
        // this one.
        respuesta.clear();
        MensajeConfirmacion(QStringLiteral("¿Está seguro de generar un Pedido de Compras de la línea indicada?"),
                            QStringLiteral("NO"), respuesta);
        if (respuesta != QLatin1String("SI"))
            return;
        // The supplier who last did it outside, else the plan's own.
        int propuesto = MDMantenimiento ? MDMantenimiento->ProveedorUltimaRealizacion(equipo, operacion) : 0;
        // A result of 0 counts as no supplier. The fallback reads PMEQUIPO by equipment and
        // operation, and if that finds nothing either, the prompt opens with 0.
        if (propuesto == 0)
            propuesto = maestrosMantenimiento::ValorConsulta(
                            QStringLiteral("SELECT CodigoProveedor FROM PMEQUIPO WHERE CodigoEquipo = ? AND "
                                           "NumeroOperacion = ?"),
                            {equipo, operacion})
                            .toInt();
        QString proveedor, fecha;
        if (!PedirDatosPedido(QString::number(propuesto), proveedor, fecha))
            return;
        GenerarPedido(QStringList{QStringLiteral("NumeroPedido=0"), QStringLiteral("CodigoProveedor=") + proveedor,
                                  QStringLiteral("Descripcion=") + descripcion,
                                  QStringLiteral("DescripcionAmpliada=Equipo:") + equipo + u'-'
                                      + EditDescripcionEquipo->text() + QStringLiteral("   Op:")
                                      + QString::number(operacion),
                                  QStringLiteral("Cantidad=1"), QStringLiteral("FechaEntrega=") + fecha}
                          .join(tfMantPmanPedidos::kCRLF));
    });
}

// Works on the current spare part row, and only while its tab is showing, so the order matches the
// line the user sees. Unlike a plan operation, a spare part has no due check, and its proposed
// supplier comes straight from the row.
void TfMANTPMAN::pbPedidoRecambioClick(QObject*)
{
    Proteger([this] {
        if (PageControl1->currentWidget() != TabSheetRecambios || !Table4->Active()
            || TModuloDatos::EsTablaVacia(Table4))
            return;
        QString respuesta;
        MensajeConfirmacion(
            QStringLiteral("¿Está seguro de generar un Pedido de Compras del recambio la línea indicada?"),
            QStringLiteral("NO"), respuesta);
        if (respuesta != QLatin1String("SI"))
            return;
        QString proveedor, fecha;
        if (!PedirDatosPedido(tfMantPmanPedidos::TextoCampoPlan(Table4, QStringLiteral("CodigoProveedor")), proveedor, fecha))
            return;
        const QString serie = tfMantPmanPedidos::TextoCampoPlan(Table4, QStringLiteral("NumeroSerie"));
        const QString referencia = tfMantPmanPedidos::TextoCampoPlan(Table4, QStringLiteral("Referencia"));
        QString ampliada;
        // Serial "A1" with reference "R2" gives "NºSerie: A1 Ref: R2", and the reference alone
        // gives "Ref: R2". With neither, the text stays empty and its line is still sent, without
        // a value.
        if (!serie.isEmpty())
            ampliada = QStringLiteral("NºSerie: ") + serie
                       + (referencia.isEmpty() ? QString() : QStringLiteral(" Ref: ") + referencia);
        else if (!referencia.isEmpty())
            ampliada = QStringLiteral("Ref: ") + referencia;
        GenerarPedido(QStringList{QStringLiteral("NumeroPedido=0"), QStringLiteral("CodigoProveedor=") + proveedor,
                                  QStringLiteral("CodigoArticulo=") + tfMantPmanPedidos::TextoCampoPlan(Table4, QStringLiteral("CodigoArticulo")),
                                  QStringLiteral("Descripcion=") + tfMantPmanPedidos::TextoCampoPlan(Table4, QStringLiteral("Descripcion")),
                                  QStringLiteral("DescripcionAmpliada=") + ampliada, QStringLiteral("Cantidad=1"),
                                  QStringLiteral("FechaEntrega=") + fecha}
                          .join(tfMantPmanPedidos::kCRLF));
    });
}
