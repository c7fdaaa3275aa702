// The variable structures' grid beyond its rows: the stock, reserved and
// pending-to-receive figures of each row's code, the checks of the column
// left and the article search on a double click.
#include "sales/TfPEDICOMP.h"

#include "common/services/Excepciones.h"
#include "data/PuertaPantallas.h"
#include "data/TModuloDatos.h"
#include "data/TZRBDBGrid.h"
#include "helpers/Mensajes.h"
#include "platform/dataset/Abort.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/MemDataSet.h"
#include "warehouse/FuncionesStock.h"
#include "warehouse/TMDAlmacen.h"

#include <QItemSelectionModel>
#include <QSet>

#include <optional>
#include <utility>

using fw::dataset::TField;

namespace tfPediCompExistencias {

// The codes a batch of figures asks for at most (one list of bound values).
constexpr int kCodigosPorLectura = 500;

// The order is fixed: the calculation in CrearCamposExistencias writes stock, reserved and pending
// by the positions 0, 1 and 2, so moving a name here puts a figure under another column.
const char* const kCamposFiguras[] = {"StockExistencias", "ReservadoFabricacion", "CantidadPendienteRecibir"};

// The columns whose cell the article search fills.
bool EsColumnaArticulo(const QString& Campo)
{
    for (const char* c : {"CodigoArticulo", "CodigoComponente", "NuevoComponente"})
        if (Campo.compare(QLatin1String(c), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

const QStringList& TiposComponente()
{
    // ValidarColumna compares against this list with exact case, so "pieza" is refused while
    // "Pieza" passes.
    static const QStringList tipos{QStringLiteral("Conjunto"), QStringLiteral("Pieza"), QStringLiteral("Desperdicio")};
    return tipos;
}

// The code a row examines: its new component, else its component.
QString CodigoExaminado(const QString& NuevoComponente, const QString& CodigoComponente)
{
    // A new component made only of blanks counts as none: "  " with component "A1" gives "A1".
    const QString nuevo = NuevoComponente.trimmed();
    return nuevo.isEmpty() ? CodigoComponente.trimmed() : nuevo;
}

} // namespace tfPediCompExistencias

using namespace tfPediCompExistencias;

void TfPEDICOMP::CrearCamposExistencias()
{
    // The three figures are calculated, so they live in the working table only as a view of
    // fExistencias and follow the code of the row.
    for (const char* campo : kCamposFiguras)
        Temporal
            ->CreateField(QLatin1String(campo), fw::dataset::TFieldKind::Calculated, fw::db::TColumnKind::Float)
            ->DisplayFormat = QStringLiteral("#,###.##");
    Temporal->FieldByName(QStringLiteral("NuevaCantidad"))->DisplayFormat = QStringLiteral("#,###.##");
    // Runs for a row whenever the table calculates it. It normally costs a lookup in fExistencias,
    // but a code not yet there makes ExistenciasCodigo read it from the warehouse, unless a load
    // is running.
    Temporal->OnCalcFields = [this](fw::dataset::TDataSet& D) {
        const TExistencias e =
            ExistenciasCodigo(CodigoExaminado(D.FieldByName(QStringLiteral("NuevoComponente"))->AsString(),
                                              D.FieldByName(QStringLiteral("CodigoComponente"))->AsString()));
        D.FieldByName(QLatin1String(kCamposFiguras[0]))->SetAsFloat(e.Stock);
        D.FieldByName(QLatin1String(kCamposFiguras[1]))->SetAsFloat(e.Reservado);
        D.FieldByName(QLatin1String(kCamposFiguras[2]))->SetAsFloat(e.PteRecibir);
    };
}

void TfPEDICOMP::LeerExistenciasTabla()
{
    // Emptied first, so each load shows figures read afresh and none kept from the rows before it.
    fExistencias.clear();
    // The field positions are taken once, because the loop walks the stored rows directly and
    // leaves the current record where it is.
    const int nuevo = Temporal->FieldByName(QStringLiteral("NuevoComponente"))->Index();
    const int componente = Temporal->FieldByName(QStringLiteral("CodigoComponente"))->Index();
    QStringList codigos;
    QSet<QString> vistos;
    for (const fw::dataset::TFila& f : Temporal->Filas()) {
        const QString codigo = CodigoExaminado(f.value(nuevo).toString(), f.value(componente).toString());
        // Repeated codes are told apart by the same key fExistencias uses; the first spelling met
        // is the one asked for.
        if (!codigo.isEmpty() && !vistos.contains(fw::funciones::ClaveArticulo(codigo))) {
            vistos.insert(fw::funciones::ClaveArticulo(codigo));
            codigos << codigo;
        }
    }
    LeerExistencias(codigos);
}

// The three figures of the codes, a few statements for a batch of them (the
// range forms of the warehouse, which answer what the per-article routines
// answer), every code bound.
void TfPEDICOMP::LeerExistencias(const QStringList& Codigos)
{
    if (Codigos.isEmpty())
        return;
    // Counts calls and not batches: 1200 codes read in three batches add 1, and an empty list adds
    // nothing.
    ++fLecturasExistencias;
    // With 1200 codes the batches start at 0, 500 and 1000; mid() cuts the last one to the 200
    // that remain.
    for (int i = 0; i < Codigos.size(); i += kCodigosPorLectura) {
        fw::funciones::TRangoArticulos rango;
        rango.Codigos = Codigos.mid(i, kCodigosPorLectura);
        const TMDAlmacen::TValoresArticulos stock =
            MDAlmacen ? MDAlmacen->StockArticuloRango(rango) : TMDAlmacen::TValoresArticulos();
        const TMDAlmacen::TValoresArticulos reservado =
            MDAlmacen ? MDAlmacen->ReservadoFabricacionRango(rango) : TMDAlmacen::TValoresArticulos();
        const TMDAlmacen::TValoresArticulos recibir =
            MDAlmacen ? MDAlmacen->CantidadPteRecibirRango(rango) : TMDAlmacen::TValoresArticulos();
        // Every code asked for gets an entry, even one the warehouse returned nothing for, so it
        // is found next time and not read again.
        for (const QString& c : std::as_const(rango.Codigos))
            fExistencias.insert(fw::funciones::ClaveArticulo(c),
                                {fw::funciones::ValorArticulo(stock, c), fw::funciones::ValorArticulo(reservado, c),
                                 fw::funciones::ValorArticulo(recibir, c)});
    }
}

TfPEDICOMP::TExistencias TfPEDICOMP::ExistenciasCodigo(const QString& Codigo)
{
    if (Codigo.isEmpty())
        return {};
    const QString clave = fw::funciones::ClaveArticulo(Codigo);
    if (const auto it = fExistencias.constFind(clave); it != fExistencias.cend())
        return it.value();
    // While a load runs the whole table is read at its end; a code typed
    // afterwards is read as soon as it is shown.
    if (fCargando)
        return {};
    // The read leaves its entry in fExistencias under the same key, which is where the result is
    // then taken from.
    LeerExistencias({Codigo});
    return fExistencias.value(clave);
}

// ------------------------------------------------------------ the column left

void TfPEDICOMP::SeguirSalidaColumna()
{
    // The connection is to the selection model the grid has now. Qt gives a view a new one when
    // its model is set, so this must run after the grid has its model.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& Actual, const QModelIndex& Anterior) {
                const bool editando = Temporal->State() != fw::dataset::TDataSetState::dsBrowse;
                fSalidaColumna.CeldaCambiada(Actual, Anterior, editando, [this](int Columna) {
                    // Starts as true so that a check ended by an exception does not hold the user
                    // in the column.
                    bool permitido = true;
                    EjecutarConGestionExcepciones(this,
                                                  [&] { permitido = ValidarColumna(DBGrid1->CampoDeColumna(Columna)); });
                    return permitido;
                });
            });
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { DBGrid1DblClick(DBGrid1); });
}

void TfPEDICOMP::ElegirColumna(int Columna)
{
    // With no current cell the row is -1, and the first row is taken instead.
    const int fila = qMax(0, DBGrid1->currentIndex().row());
    DBGrid1->setCurrentIndex(DBGrid1->model()->index(fila, Columna));
}

bool TfPEDICOMP::ValidarColumna(const TField* Campo)
{
    if (!Campo)
        return true;
    const QString nombre = Campo->FieldName();
    const QString codigo = Campo->AsString().trimmed();
    const auto es = [&nombre](const char* Nombre) { return nombre.compare(QLatin1String(Nombre), Qt::CaseInsensitive) == 0; };
    // Decided before the test for an empty code below, so an empty type is refused as well.
    if (es("NuevoTipo"))
        return TiposComponente().contains(codigo);
    // An empty code is accepted in the three article columns, which is how a new component is left
    // out.
    if (codigo.isEmpty() || !EsColumnaArticulo(nombre))
        return true;
    if (es("CodigoArticulo")) {
        QString propio;
        if (!MDAlmacen || !MDAlmacen->ExisteCodigoArticulo(codigo, propio)) {
            MensajeAviso(QStringLiteral("¡No existe el Artículo!"));
            return false;
        }
        // Compared with the untrimmed text, so a code typed with blanks around it is also
        // replaced; an equal one is not written again.
        if (propio != Campo->AsString())
            Temporal->FieldByName(nombre)->SetAsString(propio);
        return true;
    }
    // Without the data module the code cannot be looked up and is treated as not existing.
    if (ModuloDatos && ModuloDatos->ExisteRegistroSinTabla(QStringLiteral("ARTICULO"), codigo, QString()))
        return true;
    MensajeAviso(es("CodigoComponente") ? QStringLiteral("¡ No existe el Componente !")
                                        : QStringLiteral("¡ No existe el Nuevo Componente !"));
    return false;
}

// ------------------------------------------------------------ double click

void TfPEDICOMP::DBGrid1DblClick(QObject*)
{
    EjecutarConGestionExcepciones(this, [this] {
        if (!Temporal->Active() || Temporal->IsEmpty())
            return;
        // A row already being edited or inserted goes on as it is, keeping what was typed in it.
        if (Temporal->State() == fw::dataset::TDataSetState::dsBrowse) {
            try {
                Temporal->Edit();
            } catch (const fw::dataset::EAbort&) {
                return; // the row refused to be edited
            }
        }
        const TField* campo = DBGrid1->CampoDeColumna(DBGrid1->currentIndex().column());
        if (!campo || !EsColumnaArticulo(campo->FieldName()))
            return;
        // Nothing chosen leaves the cell as it was; otherwise the first value of the choice is
        // taken as the code.
        const std::optional<QStringList> elegido =
            ServiciosBusqueda().BuscarEnTabla(QStringLiteral("ARTICULO"), 0, QString(), QString());
        if (elegido && !elegido->isEmpty())
            Temporal->FieldByName(campo->FieldName())->SetAsString(elegido->first());
    });
}
