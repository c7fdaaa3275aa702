// The material-request printout.
#include "purchasing/TfCCOMLDSO.h"

#include "data/TModuloDatos.h"
#include "data/TZRBTable.h"
#include "helpers/Numeros.h"
#include "platform/format/Regional.h"
#include "printing/TfVAZEROVE.h"

#include <QLineEdit>

namespace tfCcomLdso {

// Collects the selection of material requests and fills the two temporary tables that the printout
// reads. The window opens with wide default bounds, which TomarPreseleccion replaces when a caller
// has left a selection in the shared SeleccionInicialSolicitudes(). RellenarCabeceras then reads
// the matching SOLIMAT rows, posts one header row per request into Temporal and the request's
// LSOLIMAT lines into LTemporal. Both tables carry NumeroSolicitud, which ties the lines to their
// header. The column names written there must exist in DefinicionCabecera and DefinicionLineas.
QDateTime InicioDiaSolicitud(const QString& Texto)
{
    QDate fecha;
    // No check is made here, so the text must already have been validated as a date.
    fw::LeerFechaRegional(Texto.trimmed(), fecha);
    return QDateTime(fecha, QTime(0, 0));
}

} // namespace tfCcomLdso

// The function-local static gives the program one shared instance. A caller fills it through the
// reference before it opens the window, and TomarPreseleccion empties its numbers again.
TSeleccionInicialSolicitudes& SeleccionInicialSolicitudes()
{
    static TSeleccionInicialSolicitudes seleccion;
    return seleccion;
}

TfCCOMLDSO::TfCCOMLDSO(QWidget* Parent)
    : TfListadoDocumentoCompras(QStringLiteral("fCCOMLDSO"), Titulo(), QStringLiteral("Solicitud Material"), Parent)
{
    DesdeSolicitud = AgregarCampo("DesdeSolicitud", QStringLiteral("Desde Solicitud"), QStringLiteral("0"), 9);
    HastaSolicitud = AgregarCampo("HastaSolicitud", QStringLiteral("Hasta"), QStringLiteral("999999999"), 9);
    DesdeOperario = AgregarCampo("DesdeOperario", QStringLiteral("Desde Operario"), QStringLiteral("0"), 4);
    HastaOperario = AgregarCampo("HastaOperario", QStringLiteral("Hasta"), QStringLiteral("9999"), 4);
    DesdeFechaSolicitud = AgregarCampo("DesdeFechaSolicitud", QStringLiteral("Desde Fecha"), PrimerDiaAnio(), 10);
    HastaFechaSolicitud = AgregarCampo("HastaFechaSolicitud", QStringLiteral("Hasta"), UltimoDiaAnio(), 10);
    // Runs last, from this constructor and not the base one, so that the fields exist and this
    // class's overrides are in effect.
    FormCreate();
}

void TfCCOMLDSO::TomarPreseleccion()
{
    TSeleccionInicialSolicitudes& p = SeleccionInicialSolicitudes();
    // Both numbers at 0 mean that nothing was preset, and the defaults stay. A range of 0 to 50
    // still counts as a preset, because one bound differs from 0.
    if (p.DesdeSolicitud == 0 && p.HastaSolicitud == 0)
        return;
    DesdeSolicitud->setText(QString::number(p.DesdeSolicitud));
    HastaSolicitud->setText(QString::number(p.HastaSolicitud));
    DesdeFechaSolicitud->setText(TextoFecha(p.DesdeFechaSolicitud));
    HastaFechaSolicitud->setText(TextoFecha(p.HastaFechaSolicitud));
    DesdeOperario->setText(QString::number(p.DesdeOperario));
    HastaOperario->setText(QString::number(p.HastaOperario));
    // Zeroing the two numbers is enough to mark the selection as used, since the test above looks
    // at nothing else. Without it the next window would open with this one's bounds.
    p.DesdeSolicitud = 0;
    p.HastaSolicitud = 0;
}

bool TfCCOMLDSO::ValidarSeleccion()
{
    // The entries marked true are the date fields; the others hold whole numbers, which
    // RellenarCabeceras later converts with toInt.
    return ValidarLimites({{DesdeSolicitud, "Desde Solicitud"},
                           {HastaSolicitud, "Hasta Solicitud"},
                           {DesdeOperario, "Desde Operario"},
                           {HastaOperario, "Hasta Operario"},
                           {DesdeFechaSolicitud, "Desde Fecha Solicitud", true},
                           {HastaFechaSolicitud, "Hasta Fecha Solicitud", true}});
}

QString TfCCOMLDSO::DefinicionCabecera() const
{
    static const QList<TColumnaTemporal> c = {
        {1, "NumeroSolicitud", "ftInteger", 0, true},     {2, "NumeroCopias", "ftSmallint", 0, false},
        {3, "CodigoImpreso", "ftString", 20, false},      {4, "Fecha", "ftDateTime", 0, false},
        {5, "CodigoOperario", "ftSmallint", 0, false},    {6, "Nombre", "ftString", 40, false},
        {7, "RealizadoPor", "ftInteger", 0, false},       {8, "NombreRealizadoPor", "ftString", 40, false},
        {9, "FechaRealizacion", "ftDateTime", 0, false},  {10, "AprobadoPor", "ftInteger", 0, false},
        {11, "NombreAprobadoPor", "ftString", 40, false}, {12, "FechaAprobacion", "ftDateTime", 0, false},
        {13, "EstadoGlobal", "ftString", 10, false},      {14, "Observaciones", "ftMemo", 10, false},
        {15, "PlazoEntrega", "ftString", 30, false},
    };
    return Definicion(QStringLiteral("Tabla Temporal 1"), c);
}

QString TfCCOMLDSO::DefinicionLineas() const
{
    // Linea holds a running number given while filling, and LineaRegistro keeps the number stored
    // in LSOLIMAT.
    static const QList<TColumnaTemporal> c = {
        {1, "NumeroSolicitud", "ftInteger", 0, true},  {2, "Linea", "ftSmallint", 0, true},
        {3, "LineaMemo", "ftSmallint", 0, true},       {4, "CodigoArticulo", "ftString", 30, false},
        {5, "Descripcion", "ftMemo", 10, false},       {6, "DescripcionAmpliada", "ftMemo", 10, false},
        {7, "Cantidad", "ftFloat", 0, false},          {8, "FechaEntrega", "ftDateTime", 0, false},
        {9, "Estado", "ftString", 10, false},          {10, "Version", "ftString", 20, false},
        {11, "LineaRegistro", "ftSmallint", 0, false}, {12, "UnidadMedida", "ftString", 10, false},
    };
    return Definicion(QStringLiteral("Tabla Temporal 2"), c);
}

void TfCCOMLDSO::RellenarCabeceras(TfVAZEROVE& Impresion)
{
    // The values are bound by position, so their order must follow the question marks: number,
    // operator, date. BETWEEN includes both bounds, so equal bounds select a single request
    // number.
    const QList<TFilaCompras> solicitudes =
        Filas({QStringLiteral("NumeroSolicitud"), QStringLiteral("Fecha"), QStringLiteral("CodigoOperario"),
               QStringLiteral("Nombre"), QStringLiteral("PlazoEntrega"), QStringLiteral("EstadoGlobal"),
               QStringLiteral("Observaciones")},
              QStringLiteral("FROM SOLIMAT WHERE NumeroSolicitud BETWEEN ? AND ? AND CodigoOperario BETWEEN ? AND ? "
                             "AND Fecha BETWEEN ? AND ? ORDER BY NumeroSolicitud"),
              {DesdeSolicitud->text().trimmed().toInt(), HastaSolicitud->text().trimmed().toInt(),
               DesdeOperario->text().trimmed().toInt(), HastaOperario->text().trimmed().toInt(),
               tfCcomLdso::InicioDiaSolicitud(DesdeFechaSolicitud->text()),
               tfCcomLdso::InicioDiaSolicitud(HastaFechaSolicitud->text())});
    TZRBTable& cabecera = *Impresion.Temporal;
    TZRBTable& lineas = *Impresion.LTemporal;
    for (const TFilaCompras& s : solicitudes) {
        // Cancelling is tested between requests, so a request already begun still gets its lines.
        if (ListadoCanceladoAhora())
            break;
        const int numero = s.Entero(QStringLiteral("NumeroSolicitud"));
        cabecera.Append();
        Asignar(cabecera, QStringLiteral("NumeroSolicitud"), numero);
        Asignar(cabecera, QStringLiteral("NumeroCopias"), 1);
        // These columns have the same name in SOLIMAT and in the temporary table. A new one has to
        // be added to the query, to DefinicionCabecera and to this list.
        for (const char* c : {"Fecha", "CodigoOperario", "Nombre", "PlazoEntrega", "EstadoGlobal", "Observaciones"})
            Asignar(cabecera, QLatin1String(c), s.Valor(QLatin1String(c)));
        // The field names are passed by position, with the two person names last. The call belongs
        // between Append and Post because it writes into the open header row.
        AsignarResponsabilidad(cabecera, QStringLiteral("SOLIMAT"), numero,
                               {QStringLiteral("RealizadoPor"), QStringLiteral("FechaRealizacion"),
                                QStringLiteral("AprobadoPor"), QStringLiteral("FechaAprobacion"),
                                QStringLiteral("NombreRealizadoPor"), QStringLiteral("NombreAprobadoPor")});
        cabecera.Post();

        const QList<TFilaCompras> filas =
            Filas({QStringLiteral("Linea"), QStringLiteral("CodigoArticulo"), QStringLiteral("Descripcion"),
                   QStringLiteral("DescripcionAmpliada"), QStringLiteral("Cantidad"), QStringLiteral("FechaEntrega"),
                   QStringLiteral("UnidadMedida"), QStringLiteral("Estado"), QStringLiteral("Version")},
                  QStringLiteral("FROM LSOLIMAT WHERE NumeroSolicitud = ? ORDER BY Linea"), {numero});
        int contador = 1;
        for (const TFilaCompras& l : filas) {
            lineas.Append();
            Asignar(lineas, QStringLiteral("NumeroSolicitud"), numero);
            Asignar(lineas, QStringLiteral("Linea"), contador++);
            Asignar(lineas, QStringLiteral("LineaMemo"), 0);
            Asignar(lineas, QStringLiteral("CodigoArticulo"), l.Valor(QStringLiteral("CodigoArticulo")));
            // Descripcion receives the text composed from both descriptions, while the loop below
            // still copies DescripcionAmpliada into its own column.
            Asignar(lineas, QStringLiteral("Descripcion"),
                    ComponerDescripcion(QStringLiteral("Descripcion+DescripcionAmpliada"),
                                        l.Texto(QStringLiteral("Descripcion")),
                                        l.Texto(QStringLiteral("DescripcionAmpliada")), QString(), QString()));
            for (const char* c :
                 {"DescripcionAmpliada", "Cantidad", "FechaEntrega", "UnidadMedida", "Estado", "Version"})
                Asignar(lineas, QLatin1String(c), l.Valor(QLatin1String(c)));
            Asignar(lineas, QStringLiteral("LineaRegistro"), l.Valor(QStringLiteral("Linea")));
            lineas.Post();
        }
    }
}
