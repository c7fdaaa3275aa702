// The labels of the inspected pieces.
#include "quality/TfCALILETI.h"

#include "data/TZRBTable.h"
#include "printing/TfVAZEROVE.h"
#include "quality/TMDCalidad.h"

#include <QCheckBox>
#include <QComboBox>
#include <cmath>

namespace tfCaliLeti {

// Writes one label row for each selected inspection report, with the quantity and the number of
// copies worked out from the options on the form. The base class selects the reports, MDCalidad
// traces each one's document to its article, batch and account, and RellenarCabeceras joins both
// into the temporary table. This text is at once a choice in the copies list and the value that
// ValidarSeleccion and CopiasEtiqueta compare with, so the three must keep sharing it.
const QString kPorCantidad = QStringLiteral("Por Cantidad");

} // namespace tfCaliLeti

TfCALILETI::TfCALILETI(QWidget* Parent)
    : TfListadoInspecciones(QStringLiteral("fCALILETI"), Titulo(), QStringLiteral("TfCALILETI"),
                            {"EtiquetaInspeccionRecepcion", "Etiqueta de Recepción", "Etiqueta Recepcion",
                             "EtiquetaInspeccionOF", "Etiqueta de OF", "Etiqueta Operacion"},
                            Parent)
{
    NumeroCopias = AgregarLista("NumeroCopias", QStringLiteral("Nº Copias"),
                                {QStringLiteral("1"), tfCaliLeti::kPorCantidad}, true);
    // One copy is the starting choice; copies by quantity have to be picked.
    NumeroCopias->setCurrentText(QStringLiteral("1"));
    // The four kinds start ticked, so by default a label shows the sum of all of them.
    ListarBuenas = AgregarOpcion("ListarBuenas", QStringLiteral("Listar Etiquetas de Piezas Buenas"), true);
    ListarDefectuosas =
        AgregarOpcion("ListarDefectuosas", QStringLiteral("Listar Etiquetas de Piezas Defectuosas"), true);
    ListarRecuperables =
        AgregarOpcion("ListarRecuperables", QStringLiteral("Listar Etiquetas de Piezas Recuperables"), true);
    ListarRetenidas = AgregarOpcion("ListarRetenidas", QStringLiteral("Listar Etiquetas de Piezas Retenidas"), true);
    // Comes after the list and the four options have been created.
    FormCreate();
}

// Both branches keep the result within a 16-bit integer, the type of the NumeroCopias column, and
// fall back to one copy when they cannot.
int TfCALILETI::CopiasEtiqueta(const QString& Copias, double Buenas)
{
    // Decimals are cut off, so 12.7 pieces give 12 copies and 0.5 gives 0. The range is tested
    // before the conversion because turning an infinite or too large double into int is undefined
    // in C++; 40000 pieces give 1.
    if (Copias == tfCaliLeti::kPorCantidad)
        return std::isfinite(Buenas) && std::fabs(Buenas) <= 32767 ? int(Buenas) : 1;
    bool ok = false;
    // Spaces around the number are accepted: " 5 " gives 5, while "abc", an empty text or "40000"
    // give 1.
    const int n = Copias.trimmed().toInt(&ok);
    return ok && n >= -32768 && n <= 32767 ? n : 1;
}

bool TfCALILETI::ValidarSeleccion()
{
    if (!TfListadoInspecciones::ValidarSeleccion())
        return false;
    // The quantity choice is not a number, so it has to be let through before ValidarCopias sees
    // it.
    return NumeroCopias->currentText() == tfCaliLeti::kPorCantidad
           || ValidarCopias(NumeroCopias, {}, QStringLiteral("Numero Copias"));
}

QString TfCALILETI::DefinicionCabecera() const
{
    // The article and the version take the widths of their sources.
    static const QList<TColumnaTemporal> c = {
        {1, "NumeroInforme", "ftInteger", 0, true},
        {2, "NumeroCopias", "ftSmallint", 0, false},
        {3, "Fecha", "ftDateTime", 0, false},
        {4, "NumeroDocumento", "ftString", 20, false},
        {5, "NivelModificacion", "ftString", 6, false},
        {6, "Cantidad", "ftFloat", 0, false},
        {7, "CodigoOperario", "ftSmallint", 0, false},
        {8, "GradoAvance", "ftString", 1, false},
        {9, "CodigoGama", "ftString", 20, false},
        {10, "PiezasContables", "ftString", 2, false},
        {11, "CodigoDemerito", "ftSmallint", 0, false},
        {12, "PuntosDemerito", "ftSmallint", 0, false},
        {13, "Observaciones", "ftMemo", 0, false},
        {14, "RealizadoPor", "ftInteger", 0, false},
        {15, "NombreRealizadoPor", "ftString", 40, false},
        {16, "FechaRealizacion", "ftDateTime", 0, false},
        {17, "AprobadoPor", "ftInteger", 0, false},
        {18, "NombreAprobadoPor", "ftString", 40, false},
        {19, "FechaAprobacion", "ftDateTime", 0, false},
        {20, "CodigoCuenta", "ftInteger", 0, false},
        {21, "FechaEntrega", "ftDateTime", 0, false},
        {22, "CodigoArticulo", "ftString", 30, false},
        {23, "Version", "ftString", 20, false},
        {24, "NumeroLote", "ftString", 20, false},
        {25, "DescripcionAmpliada", "ftMemo", 0, false},
        {26, "NumeroEntrada", "ftInteger", 0, false},
    };
    return Definicion(QStringLiteral("Tabla Temporal"), c);
}

void TfCALILETI::RellenarCabeceras(TfVAZEROVE& Impresion)
{
    TZRBTable& etiquetas = *Impresion.Temporal;
    // Read once before the loop, so all the labels of a run follow the same choice.
    const QString copias = NumeroCopias->currentText();
    for (const TFilaListado& informe : InformesSeleccionados(CamposInforme())) {
        // Tested before Append, so that cancelling leaves only complete labels.
        if (ListadoCanceladoAhora())
            break;
        const int numero = informe.Entero(QStringLiteral("NumeroInforme"));
        const QString documento = informe.Texto(QStringLiteral("NumeroDocumento"));
        // Without the data module the origin is a default one, and the label is still made with
        // the report's own fields.
        const TMDCalidad::TOrigenEtiqueta origen =
            MDCalidad ? MDCalidad->OrigenEtiquetaInspeccion(documento) : TMDCalidad::TOrigenEtiqueta();
        etiquetas.Append();
        for (const char* c :
             {"NumeroInforme", "Fecha", "NumeroDocumento", "NivelModificacion", "CodigoOperario", "GradoAvance",
              "CodigoGama", "PiezasContables", "CodigoDemerito", "PuntosDemerito", "Observaciones"})
            Asignar(etiquetas, QLatin1String(c), informe.Valor(QLatin1String(c)));
        // The pieces of the kinds ticked.
        double cantidad = 0;
        // With 10 good, 2 defective, 1 recoverable and 3 retained pieces, all options ticked give
        // 16, and unticking the defective ones gives 14. With none ticked the quantity is 0 and
        // the label is still written.
        if (ListarBuenas->isChecked())
            cantidad += informe.Real(QStringLiteral("Cantidad"));
        if (ListarDefectuosas->isChecked())
            cantidad += informe.Real(QStringLiteral("CantidadDefectuosas"));
        if (ListarRecuperables->isChecked())
            cantidad += informe.Real(QStringLiteral("CantidadRecuperable"));
        if (ListarRetenidas->isChecked())
            cantidad += informe.Real(QStringLiteral("CantidadRetenida"));
        Asignar(etiquetas, QStringLiteral("Cantidad"), cantidad);
        // The copies follow the report's Cantidad and not the sum above: in that example, copies
        // by quantity are 10 whichever options are ticked.
        Asignar(etiquetas, QStringLiteral("NumeroCopias"),
                CopiasEtiqueta(copias, informe.Real(QStringLiteral("Cantidad"))));
        AsignarResponsabilidad(etiquetas, QStringLiteral("INSPECC"), numero, CamposResponsabilidad());
        // An invalid date is not assigned, so the column stays unset; the entry number below
        // treats 0 in the same way.
        if (origen.FechaEntrega.isValid())
            Asignar(etiquetas, QStringLiteral("FechaEntrega"), origen.FechaEntrega);
        if (origen.NumeroEntrada != 0)
            Asignar(etiquetas, QStringLiteral("NumeroEntrada"), origen.NumeroEntrada);
        Asignar(etiquetas, QStringLiteral("CodigoCuenta"), origen.CodigoCuenta);
        Asignar(etiquetas, QStringLiteral("CodigoArticulo"), origen.CodigoArticulo);
        Asignar(etiquetas, QStringLiteral("NumeroLote"), origen.NumeroLote);
        Asignar(etiquetas, QStringLiteral("Version"), origen.Version);
        // The extended description needs an article to look up, so no query is made when the
        // origin gave none.
        if (!origen.CodigoArticulo.isEmpty())
            Asignar(etiquetas, QStringLiteral("DescripcionAmpliada"),
                    Fila({QStringLiteral("DescripcionAmpliada")}, QStringLiteral("FROM ARTICULO WHERE Codigo = ?"),
                         {origen.CodigoArticulo})
                        .Valor(QStringLiteral("DescripcionAmpliada")));
        // Ends the row begun with Append, once the optional columns have been decided.
        etiquetas.Post();
    }
}
