// The delivery schedule document printed.
#include "edi/orders/TfODETLDEL.h"

#include "data/TZRBTable.h"
#include "platform/format/Regional.h"

#include <QCheckBox>

namespace tfOdetLdel {

const QString kAtrasado = QStringLiteral("3 - Atrasado");
const QString kUrgente = QStringLiteral("4 - Entrega Urgente");

} // namespace tfOdetLdel

TfODETLDEL::TfODETLDEL(QWidget* Parent)
    : TfListadoDELINS(QStringLiteral("fODETLDEL"), Titulo(), QStringLiteral("Mensaje DELINS"), Parent)
{
    SoloAtrasosUrgentes = AgregarOpcion("SoloAtrasosUrgentes", QStringLiteral("Solo Atrasos y Urgentes"), false);
    FormCreate();
}

QList<TColumnaTemporal> TfODETLDEL::ColumnasLineasPropias() const
{
    return {{16, "Precio", "ftFloat", 0, false},
            {17, "Dto1", "ftFloat", 0, false},
            {18, "Dto2", "ftFloat", 0, false},
            {19, "Dto3", "ftFloat", 0, false}};
}

// Adds what each order line has left to ship. For a date of 10 May, 40 pending due on the 3rd and
// 25 due on the 10th give 65; a line due on the 12th is not counted. It goes by FechaEntrega,
// while the comparison listing matches by the JIT date.
double TfODETLDEL::CantidadAtrasada(int CodigoCliente, const QString& CodigoArticulo, const QDateTime& Fecha)
{
    double total = 0;
    for (const TFilaListado& l :
         Filas({QStringLiteral("L.NumeroRegistro"), QStringLiteral("L.Linea")},
               QStringLiteral("FROM LPEDIDO L LEFT JOIN PEDIDO P ON L.NumeroRegistro = P.NumeroRegistro WHERE "
                              "P.CodigoCliente = ? AND L.CodigoArticulo = ? AND L.Estado = 'Pendiente' AND "
                              "L.FechaEntrega <= ? ORDER BY L.NumeroRegistro, L.Linea"),
               {CodigoCliente, CodigoArticulo, Fecha}))
        total += PendienteEnviar(l.Entero(QStringLiteral("NumeroRegistro")), l.Entero(QStringLiteral("Linea")));
    return total;
}

void TfODETLDEL::RellenarLineas(TZRBTable& Lineas, const TFilaListado& Mensaje)
{
    const QString numero = Mensaje.Texto(QStringLiteral("NumeroMensaje"));
    const int cliente = Mensaje.Entero(QStringLiteral("CodigoCliente"));
    const QDateTime fecha = Mensaje.Fecha(QStringLiteral("FechaMensaje"));
    int contador = 1;
    QString alternativo, punto;
    bool primera = true;
    for (const TFilaListado& l : LineasMensaje(numero)) {
        const QString tipo = l.Texto(QStringLiteral("TipoEntrega"));
        // The whole text of the list value is compared, number included. A line skipped here
        // leaves "alternativo" and "punto" alone, so the first line of a run that does get listed
        // still carries the identification.
        if (SoloAtrasosUrgentes->isChecked() && tipo != tfOdetLdel::kAtrasado && tipo != tfOdetLdel::kUrgente)
            continue;
        NuevaFila(Lineas, numero, contador);
        const QString a = l.Texto(QStringLiteral("CodigoAlternativo"));
        const QString p = l.Texto(QStringLiteral("CodigoDireccionEnvio"));
        // "primera" covers a first line whose code and point are both blank, which would otherwise
        // equal the initial values.
        if (primera || a != alternativo || p != punto)
            AsignarIdentificacion(Lineas, l);
        for (const char* campo : {"Cantidad", "Precio", "Dto1", "Dto2", "Dto3", "FechaEntrega", "TipoEntrega"})
            Asignar(Lineas, QLatin1String(campo), l.Valor(QLatin1String(campo)));
        if (tipo == tfOdetLdel::kAtrasado) {
            // The sum is per customer and article up to the message date, so each overdue line of
            // the same article shows the same total instead of its own share.
            const double atraso = CantidadAtrasada(cliente, l.Texto(QStringLiteral("CodigoArticulo")), fecha);
            Asignar(Lineas, QStringLiteral("CantidadAtraso"), atraso);
            // On an overdue line the total, written as text, takes the place of the programme
            // situation, which other lines print as stored.
            Asignar(Lineas, QStringLiteral("SituacionPrograma"),
                    fw::NumeroGeneralRegional(static_cast<long double>(atraso)));
        } else {
            Asignar(Lineas, QStringLiteral("SituacionPrograma"), l.Valor(QStringLiteral("SituacionPrograma")));
        }
        Lineas.Post();
        alternativo = a;
        punto = p;
        primera = false;
    }
}
