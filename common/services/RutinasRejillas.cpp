/*
 * Finds the fields behind a grid's columns and cuts or joins small lists of text. The two grid
 * routines go through the same steps: DataSetRejilla gives the dataset, NombresColumnas the column
 * names in the user's order, and each name is then looked up in the dataset. The text routines
 * pass their cutting to ExtraerPiezaTexto. No state is kept between calls.
 */
#include "common/services/RutinasRejillas.h"

#include "helpers/Textos.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/widgets/TDBGrid.h"

#include <algorithm>

namespace rutinasRejillas {

fw::dataset::TDataSet* DataSetRejilla(const fw::ui::TDBGrid* Grid)
{
    // Null comes back for a null grid, a grid without a data source and a source without a
    // dataset, so callers need a single test.
    return Grid && Grid->DataSource() ? Grid->DataSource()->DataSet() : nullptr;
}

// The names of the grid's columns as the user sees them: the places held by
// the columns on view are taken by them in the order of the view (the user
// may have moved them), the hidden ones keep theirs. Without columns of its
// own, the grid's columns are its dataset's visible fields.
QStringList NombresColumnas(const fw::ui::TDBGrid* Grid)
{
    QStringList r;
    if (!Grid)
        return r;
    const QList<fw::ui::TColumn> columnas = Grid->Columns();
    if (columnas.isEmpty()) {
        if (fw::dataset::TDataSet* ds = DataSetRejilla(Grid))
            for (const fw::dataset::TField* campo : ds->Fields())
                if (campo->Visible)
                    r << campo->FieldName();
        return r;
    }
    // Example: columns A (Index 2), B (Index -1) and C (Index 0) give places 0 and 2 and, once
    // sorted, the columns C and A. The result is C, B, A: the hidden B stays in the middle.
    QList<int> lugares;
    QList<fw::ui::TColumn> vistas;
    for (int i = 0; i < columnas.size(); ++i) {
        r << columnas.at(i).FieldName;
        if (columnas.at(i).Index >= 0) {
            lugares << i;
            vistas << columnas.at(i);
        }
    }
    // Being stable, the sort leaves columns with an equal Index in the order the grid holds them.
    std::stable_sort(vistas.begin(), vistas.end(),
                     [](const fw::ui::TColumn& a, const fw::ui::TColumn& b) { return a.Index < b.Index; });
    for (int k = 0; k < lugares.size(); ++k)
        r[lugares.at(k)] = vistas.at(k).FieldName;
    return r;
}

} // namespace rutinasRejillas

void ExtraerPiezaTexto(int Indice, const QString& Texto, const QString& Separador, QString& Resultado)
{
    ExtraerToken(Indice, Texto, Separador, Resultado);
}

fw::dataset::TField* CampoColumnaDBGrid(const fw::ui::TDBGrid* Grid, const QString& NombreCampo)
{
    fw::dataset::TDataSet* ds = rutinasRejillas::DataSetRejilla(Grid);
    if (!ds)
        return nullptr;
    for (const QString& nombre : rutinasRejillas::NombresColumnas(Grid)) {
        // Unnamed columns are skipped even when NombreCampo is empty, so an empty name finds no
        // field.
        if (nombre.isEmpty() || nombre.compare(NombreCampo, Qt::CaseInsensitive) != 0)
            continue;
        if (fw::dataset::TField* campo = ds->FindField(nombre))
            return campo;
    }
    return nullptr;
}

void ListaCamposDBGrid(const fw::ui::TDBGrid* Grid, QString& Resultado)
{
    // Emptied before the dataset is tested, so a grid without one does not leave the caller's old
    // text behind.
    Resultado.clear();
    fw::dataset::TDataSet* ds = rutinasRejillas::DataSetRejilla(Grid);
    if (!ds)
        return;
    const QStringList nombres = rutinasRejillas::NombresColumnas(Grid);
    for (int i = 0; i < nombres.size(); ++i) {
        const fw::dataset::TField* campo = nombres.at(i).isEmpty() ? nullptr : ds->FindField(nombres.at(i));
        if (!campo)
            continue;
        Resultado += campo->FieldName();
        // The comma depends on the column's place, not on the fields written so far: a middle
        // column without a field adds neither name nor comma.
        if (i < nombres.size() - 1)
            Resultado += QLatin1Char(',');
    }
}

void EliminarLineasVacias(QStringList& Lista)
{
    // Going backwards, a removal shifts only lines already looked at; going forwards, the line
    // after a removed one would be skipped.
    for (qsizetype i = Lista.size() - 1; i >= 0; --i)
        if (Lista.at(i).isEmpty())
            Lista.removeAt(i);
}

void ListaNombresValores(const QStringList& Lista, QString& Resultado)
{
    Resultado.clear();
    for (qsizetype i = 0; i < Lista.size(); ++i) {
        QString nombre;
        // The lines "A=1" and "B" give "A,B". An empty line still counts and leaves an empty name
        // between its commas.
        ExtraerPiezaTexto(0, Lista.at(i), QStringLiteral("="), nombre);
        Resultado += nombre;
        if (i < Lista.size() - 1)
            Resultado += QLatin1Char(',');
    }
}

void ExtraerDatoLista(const QStringList& Lista, int Linea, int Indice, const QString& Separador, QString& Resultado)
{
    // A line out of range is replaced by an empty text instead of returning early, so Resultado is
    // still set by the same call.
    ExtraerPiezaTexto(Indice, Linea >= 0 && Linea < Lista.size() ? Lista.at(Linea) : QString(), Separador, Resultado);
}
