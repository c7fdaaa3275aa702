// The delivery schedules compared with the customer's orders.
#include "edi/orders/TfODETLDCP.h"

#include "data/TModuloDatosModulo.h"
#include "data/TZRBTable.h"
#include "helpers/Fechas.h"
#include "helpers/Numeros.h"
#include "platform/format/Regional.h"

#include <QCheckBox>
#include <QLineEdit>

namespace tfOdetLdcp {

const QString kCreando = QStringLiteral("Creando informe... ");

// The outcome of the reading is dropped here, so both texts must have passed ValidarSeleccion
// before RellenarLineas asks for them.
QDate FechaCampo(const QLineEdit* Campo)
{
    QDate d;
    fw::LeerFechaRegional(Campo->text().trimmed(), d);
    return d;
}

// The order line's date as the comparison prints it: its JIT date, else its
// delivery date.
QVariant FechaPedido(const TFilaListado& Linea)
{
    // The queries of RellenarLineas compare the JIT date, which no null passes, so the delivery
    // date steps in mainly for RellenarSinMensaje, whose query sets no condition on either date.
    const QDateTime jit = Linea.Fecha(QStringLiteral("FechaEntregaJIT"));
    return jit.isValid() ? QVariant(jit) : Linea.Valor(QStringLiteral("FechaEntrega"));
}

} // namespace tfOdetLdcp

using namespace tfOdetLdcp;

TfODETLDCP::TfODETLDCP(QWidget* Parent)
    : TfListadoDELINS(QStringLiteral("fODETLDCP"), Titulo(), QStringLiteral("Mensaje DELINS C"), Parent)
{
    DesdeFechaEntrega = AgregarCampo("DesdeFechaEntrega", QStringLiteral("Desde F.Entrega"), QString(), 10);
    HastaFechaEntrega = AgregarCampo("HastaFechaEntrega", QStringLiteral("Hasta"), QString(), 10);
    IncluirArticulosSinMensaje = AgregarOpcion("IncluirArticulosSinMensaje",
                                               QStringLiteral("Incluir artículos que no vienen en el mensaje"), false);
    // Runs from this constructor's body, after the three controls are made: a virtual call from it
    // then reaches this class's overrides, which dereference those controls.
    FormCreate();
}

QList<TColumnaTemporal> TfODETLDCP::ColumnasLineasPropias() const
{
    return {{16, "CantidadPedido", "ftFloat", 0, false}};
}

void TfODETLDCP::TomarFechaMensaje(const QDateTime& Fecha)
{
    // A message of 15 March proposes 8 March to 30 June: seven days back, then three months on to
    // 15 June and out to that month's end.
    const QDateTime base = Fecha.isValid() ? Fecha : TModuloDatosModulo::Hoy();
    DesdeFechaEntrega->setText(fw::FechaRegional(base.date().addDays(-7)));
    HastaFechaEntrega->setText(fw::FechaRegional(FechaFinMes(SumarMeses(3, base)).date()));
}

bool TfODETLDCP::ValidarSeleccion()
{
    // The second date is not checked when the first one fails.
    return ValidarFecha(DesdeFechaEntrega->text(), QStringLiteral("Desde Fecha Entrega"))
           && ValidarFecha(HastaFechaEntrega->text(), QStringLiteral("Hasta Fecha Entrega"));
}

void TfODETLDCP::RellenarCabeceras(TfVAZEROVE& Impresion)
{
    TfListadoDELINS::RellenarCabeceras(Impresion);
    MostrarMensajeEstado(kCreando);
}

// Walks the schedule lines and keeps in "anterior" the date of the last one printed. Order lines
// strictly between that date and the current one become rows of their own; those due exactly on
// the current date are summed into the schedule row, so none is taken twice. With schedule dates
// 10 and 17 May and orders of 5 due on the 12th and 8 on the 17th, a row of 5 comes first and the
// row of the 17th carries 8. This relies on LineasMensaje giving the lines of a code together and
// by date.
void TfODETLDCP::RellenarLineas(TZRBTable& Lineas, const TFilaListado& Mensaje)
{
    const QString numero = Mensaje.Texto(QStringLiteral("NumeroMensaje"));
    const int cliente = Mensaje.Entero(QStringLiteral("CodigoCliente"));
    const QDate desde = FechaCampo(DesdeFechaEntrega);
    const QDate hasta = FechaCampo(HastaFechaEntrega);
    // Handed on to RellenarSinMensaje by reference, so that its rows continue the numbering of
    // these.
    int contador = 1;
    QString alternativo, punto;
    bool primera = true;
    // The empty date: every dated order line is after it.
    QDateTime anterior(QDate(1899, 12, 30), QTime(0, 0));
    // Opens a row and leaves it unposted: the caller fills in the rest and calls Post. It is given
    // the schedule line even for an order row, so when an order row comes first in a run, that row
    // bears the article's identification.
    const auto fila = [&](const TFilaListado& l) {
        NuevaFila(Lineas, numero, contador);
        const QString a = l.Texto(QStringLiteral("CodigoAlternativo"));
        const QString p = l.Texto(QStringLiteral("CodigoDireccionEnvio"));
        // Without "primera", a first line with blank code and point would equal the initial empty
        // strings and lose its identification.
        if (primera || a != alternativo || p != punto)
            AsignarIdentificacion(Lineas, l);
        alternativo = a;
        punto = p;
        primera = false;
    };
    for (const TFilaListado& l : LineasMensaje(numero)) {
        const QDateTime entrega = l.Fecha(QStringLiteral("FechaEntrega"));
        // Both ends of the range are included. The range filters schedule lines only: the first
        // one printed of an article still brings the pending order lines due before it, even those
        // before the "Desde" date.
        if (!entrega.isValid() || entrega.date() < desde || entrega.date() > hasta)
            continue;
        // Rows already posted stay in the table, and the articles without message are not added
        // either.
        if (ListadoCancelado())
            return;
        const QString articulo = l.Texto(QStringLiteral("CodigoArticulo"));
        const QString puntoLinea = l.Texto(QStringLiteral("CodigoDireccionEnvio"));
        MostrarMensajeEstado(kCreando + articulo);
        // Must come before the rows are written, because "fila" overwrites "alternativo". Without
        // the restart, order lines of the new article due before the previous article's last date
        // would be left out.
        if (l.Texto(QStringLiteral("CodigoAlternativo")) != alternativo)
            anterior = QDateTime(QDate(1900, 1, 1), QTime(0, 0));
        // The order lines due between the previous schedule date and this one.
        for (const TFilaListado& p :
             Filas({QStringLiteral("L.NumeroRegistro"), QStringLiteral("L.Linea"), QStringLiteral("L.FechaEntrega"),
                    QStringLiteral("L.FechaEntregaJIT")},
                   QStringLiteral("FROM LPEDIDO L JOIN PEDIDO P ON L.NumeroRegistro = P.NumeroRegistro WHERE "
                                  "L.CodigoArticulo = ? AND L.Estado = 'Pendiente' AND P.CodigoCliente = ? AND "
                                  "P.CodigoDireccionEnvio = ? AND L.FechaEntregaJIT > ? AND L.FechaEntregaJIT < ? "
                                  "ORDER BY L.FechaEntregaJIT, L.NumeroRegistro, L.Linea"),
                   {articulo, cliente, puntoLinea, anterior, entrega})) {
            fila(l);
            // What is still to be shipped of the order line, not the quantity ordered.
            Asignar(Lineas, QStringLiteral("CantidadPedido"),
                    PendienteEnviar(p.Entero(QStringLiteral("NumeroRegistro")), p.Entero(QStringLiteral("Linea"))));
            // The message asks nothing for this date, so the row sets a schedule quantity of 0
            // against the order's.
            Asignar(Lineas, QStringLiteral("Cantidad"), 0);
            Asignar(Lineas, QStringLiteral("FechaEntrega"), FechaPedido(p));
            Asignar(Lineas, QStringLiteral("SituacionPrograma"), QStringLiteral("En Pedido"));
            Lineas.Post();
        }
        // The schedule line with what the orders hold for its date.
        double enPedido = 0;
        // The conditions on P also discard order lines without an order, so the LEFT JOIN selects
        // as an inner one would. Two lines with 30 and 20 left to ship give 50.
        for (const TFilaListado& p :
             Filas({QStringLiteral("L.NumeroRegistro"), QStringLiteral("L.Linea")},
                   QStringLiteral("FROM LPEDIDO L LEFT JOIN PEDIDO P ON L.NumeroRegistro = P.NumeroRegistro WHERE "
                                  "P.CodigoCliente = ? AND P.CodigoDireccionEnvio = ? AND L.CodigoArticulo = ? AND "
                                  "L.Estado = 'Pendiente' AND L.FechaEntregaJIT = ? ORDER BY L.NumeroRegistro, "
                                  "L.Linea"),
                   {cliente, puntoLinea, articulo, entrega}))
            enPedido += PendienteEnviar(p.Entero(QStringLiteral("NumeroRegistro")), p.Entero(QStringLiteral("Linea")));
        // Written after the in-between orders, which keeps the rows of the article in date order.
        fila(l);
        for (const char* campo : {"Cantidad", "FechaEntrega", "TipoEntrega", "SituacionPrograma"})
            Asignar(Lineas, QLatin1String(campo), l.Valor(QLatin1String(campo)));
        Asignar(Lineas, QStringLiteral("CantidadPedido"), enPedido);
        Lineas.Post();
        // Lines skipped by the date range never get here, so they do not cut the interval of the
        // next printed line.
        anterior = entrega;
    }
    if (IncluirArticulosSinMensaje->isChecked())
        RellenarSinMensaje(Lineas, numero, cliente, contador);
}

// An article is left out as soon as the message names it on one line, even if that line fell
// outside the delivery-date range. The order lines listed here are not limited by that range.
void TfODETLDCP::RellenarSinMensaje(TZRBTable& Lineas, const QString& NumeroMensaje, int CodigoCliente, int& Contador)
{
    QString articulo, punto;
    bool primera = true;
    for (const TFilaListado& p :
         Filas({QStringLiteral("L.NumeroRegistro"), QStringLiteral("L.Linea"), QStringLiteral("L.CodigoArticulo"),
                QStringLiteral("L.FechaEntrega"), QStringLiteral("L.FechaEntregaJIT"),
                QStringLiteral("P.CodigoDireccionEnvio"), QStringLiteral("P.SuPedido")},
               QStringLiteral("FROM LPEDIDO L JOIN PEDIDO P ON L.NumeroRegistro = P.NumeroRegistro WHERE "
                              "L.CodigoArticulo NOT IN (SELECT DISTINCT CodigoArticulo FROM LDELINS WHERE "
                              "NumeroMensaje = ?) AND L.Estado = 'Pendiente' AND P.CodigoCliente = ? ORDER BY "
                              "L.CodigoArticulo, L.FechaEntregaJIT, L.NumeroRegistro, L.Linea"),
               {NumeroMensaje, CodigoCliente})) {
        if (ListadoCancelado())
            return;
        const QString a = p.Texto(QStringLiteral("CodigoArticulo"));
        const QString d = p.Texto(QStringLiteral("CodigoDireccionEnvio"));
        MostrarMensajeEstado(kCreando + a);
        NuevaFila(Lineas, NumeroMensaje, Contador);
        // The query sorts by article and date, not by point, so the identification is repeated at
        // each change of point: rows for points A, B, A print it three times.
        if (primera || a != articulo || d != punto) {
            Asignar(Lineas, QStringLiteral("CodigoDireccionEnvio"), d);
            Asignar(Lineas, QStringLiteral("SuPedido"), p.Valor(QStringLiteral("SuPedido")));
            Asignar(Lineas, QStringLiteral("CodigoArticulo"), a);
            Asignar(Lineas, QStringLiteral("Descripcion"), DescripcionArticulo(a));
            // There is no schedule line here to take a last delivery note from, so both values are
            // set to 0.
            Asignar(Lineas, QStringLiteral("UltimoAlbaran"), 0);
            Asignar(Lineas, QStringLiteral("CantidadUltimoAlbaran"), 0);
        }
        Asignar(Lineas, QStringLiteral("Cantidad"), 0);
        Asignar(Lineas, QStringLiteral("CantidadPedido"),
                PendienteEnviar(p.Entero(QStringLiteral("NumeroRegistro")), p.Entero(QStringLiteral("Linea"))));
        Asignar(Lineas, QStringLiteral("FechaEntrega"), FechaPedido(p));
        Asignar(Lineas, QStringLiteral("SituacionPrograma"), QStringLiteral("Pedido sin mensaje"));
        Lineas.Post();
        articulo = a;
        punto = d;
        primera = false;
    }
}
