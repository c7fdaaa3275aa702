// The inspection window's lines: the grid with the characteristic of the
// current line under it, a new line, the checks of a line (its control
// range line, its mean value against the tolerance, its verdict), the
// extended description and deleting a line.
#include "quality/TfCALIINSP.h"

#include "common/services/TfGENEINIC.h"
#include "data/PuertaPantallas.h"
#include "data/TModuloDatos.h"
#include "data/TZRBDBGrid.h"
#include "data/TZRBDataSource.h"
#include "data/TZRBTable.h"
#include "helpers/Mensajes.h"
#include "helpers/Numeros.h"
#include "platform/dataset/FallosTolerados.h"
#include "quality/ProduccionInspecciones.h"
#include "quality/TfCALIINSP_Interno.h"
#include "quality/ToleranciaInspeccion.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using fw::dataset::TDataSetState;
using fw::dataset::TField;
using namespace textosInspecciones;

namespace tfCaliInspLineas {

using fw::ui::Columna;

// The characteristic of a control-range line shown under the grid.
const char* const kCamposCaracteristica[] = {"Especificacion", "NCA",         "Frecuencia",
                                             "MetodoAnalisis", "Condiciones", "Instrumento"};

} // namespace tfCaliInspLineas

using namespace tfCaliInspLineas;

// ------------------------------------------------------------ components

void TfCALIINSP::CrearLineas()
{
    // Its master is set once the tables are open (TrasCrear).
    CrearTablaLineas(QStringLiteral("LINSPECC"), QStringLiteral("NumeroInforme"));
    QWidget* panel = CrearRejillaLineas();
    fw::ui::TColumn ampliada = Columna("DescripcionAmpliada", QStringLiteral("..."), 30, true);
    ampliada.ButtonStyle = fw::ui::TColumnButtonStyle::cbsEllipsis;
    fw::ui::TColumn estado = Columna("Estado", QStringLiteral("Estado"), 90);
    estado.PickList = {QStringLiteral("Aceptado"), QStringLiteral("No Aceptado"), QStringLiteral("Pendiente"),
                       QStringLiteral("Retenido")};
    Rejilla->SetColumns({Columna("Linea", QStringLiteral("Línea"), 50),
                         Columna("LineaGamaControl", QStringLiteral("Línea GC"), 60),
                         Columna("Descripcion", QStringLiteral("Descripción"), 240), ampliada,
                         Columna("ValorMinimo", QStringLiteral("Valor Mínimo"), 90),
                         Columna("ValorMaximo", QStringLiteral("Valor Máximo"), 90),
                         Columna("ValorMedio", QStringLiteral("Valor Medio"), 90),
                         Columna("NumeroLote", QStringLiteral("N.Lote/Serie"), 100), estado});
    // The extended description shows as " ..." whatever it holds.
    Rejilla->OnTextoCelda = [](fw::dataset::TDataSet&, const TField& Campo) -> QString {
        if (Campo.FieldName().compare(QLatin1String("DescripcionAmpliada"), Qt::CaseInsensitive) == 0)
            return QStringLiteral(" ...");
        return QString();
    };
    DisposicionCliente()->addWidget(panel, 1);

    auto* pie = new QWidget(AreaCliente());
    pie->setObjectName(QStringLiteral("PanelCaracteristica"));
    auto* g = new QGridLayout(pie);
    g->setContentsMargins(0, 0, 0, 0);
    const char* const titulos[] = {"Especificación",  "NCA",         "Frecuencia",
                                   "Método Análisis", "Condiciones", "Instrumento"};
    QLineEdit** edits[] = {&EditEspecificacion, &EditNCA,         &EditFrecuencia,
                           &EditMetodoAnalisis, &EditCondiciones, &EditInstrumento};
    for (int i = 0; i < 6; ++i) {
        auto* e = new QLineEdit(pie);
        e->setObjectName(QStringLiteral("Edit") + QLatin1String(kCamposCaracteristica[i]));
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::ClickFocus);
        *edits[i] = e;
        g->addWidget(new QLabel(QString::fromUtf8(titulos[i]), pie), 0, i);
        g->addWidget(e, 1, i);
    }
    DisposicionCliente()->addWidget(pie);
    // The grid's own enter: its cell editors and their lists are inside it.
    Rejilla->OnEnter = [this](fw::ui::TDBGrid&) { DBGrid1Enter(Rejilla); };
}

void TfCALIINSP::MostrarCaracteristica()
{
    QVariantList fila;
    if (Table1->Active() && Table2->Active() && !Table2->IsEmpty()) {
        QStringList campos;
        for (const char* c : kCamposCaracteristica)
            campos << QLatin1String(c);
        fila = inspecciones::Fila(QStringLiteral("SELECT ") + campos.join(QStringLiteral(", "))
                                      + QStringLiteral(" FROM LGCNTROL WHERE Codigo = ? AND Linea = ?"),
                                  {Table1->FieldByName(QStringLiteral("CodigoGama"))->AsString().trimmed(),
                                   Table2->FieldByName(QStringLiteral("LineaGamaControl"))->AsInteger()},
                                  6);
    }
    QLineEdit* edits[] = {EditEspecificacion, EditNCA,         EditFrecuencia,
                          EditMetodoAnalisis, EditCondiciones, EditInstrumento};
    for (int i = 0; i < 6; ++i)
        edits[i]->setText(fila.value(i).toString().trimmed());
}

void TfCALIINSP::Table2AfterScroll(QObject*)
{
    MostrarCaracteristica();
}

// ------------------------------------------------------------ a new line

void TfCALIINSP::Table2BeforeInsert(QObject*)
{
    if (ModuloDatos)
        PosicionRegistroDuplicacion = ModuloDatos->PosicionActual(Table2);
}

void TfCALIINSP::Table2NewRecord(QObject*)
{
    if (Agregar->text() == TituloAgregarConDuplicacion() && ModuloDatos)
        ModuloDatos->AgregarConDuplicacion(Table2, PosicionRegistroDuplicacion);
    if (ModuloDatos)
        Table2->FieldByName(QStringLiteral("Linea"))->SetAsInteger(ModuloDatos->ContadorLinea(Table2, 1, -1, -1));
    LineaGamaDescrita = Table2->FieldByName(QStringLiteral("LineaGamaControl"))->AsString();
    fSalidaColumna.ElegirDespues(1, [this] { return Table2->State() == TDataSetState::dsInsert; });
}

void TfCALIINSP::Table2BeforeEdit(QObject*)
{
    LineaGamaDescrita = Table2->FieldByName(QStringLiteral("LineaGamaControl"))->AsString();
}

void TfCALIINSP::Table2AfterCancel(QObject*)
{
    // A transaction a refused post left open goes back.
    if (fPlan.Activo)
        TerminarTransaccionInforme(false);
}

// ------------------------------------------------------------ checks

bool TfCALIINSP::ValidarColumnaLinea(const TField* Campo)
{
    return ValidarLinea(Campo ? Campo->FieldName() : QString());
}

void TfCALIINSP::DBGrid1ColExit(QObject*)
{
    ComprobarColumnaLinea();
}

bool TfCALIINSP::ValidarLinea(const QString& Campo)
{
    if (ActiveControl() == pbCancelar || EditandoCabecera() || !EditandoLineas())
        return true;
    ConfirmarEdicionRejilla(Rejilla);
    if (Table2->FieldByName(QStringLiteral("Linea"))->IsNull())
        return true;
    auto es = [&](const char* Nombre) {
        return Campo.isEmpty() || Campo.compare(QLatin1String(Nombre), Qt::CaseInsensitive) == 0;
    };
    const QString gama = Table1->FieldByName(QStringLiteral("CodigoGama"))->AsString().trimmed();
    const int lineaGama = Table2->FieldByName(QStringLiteral("LineaGamaControl"))->AsInteger();
    const QString lineaGamaTecleada = Table2->FieldByName(QStringLiteral("LineaGamaControl"))->AsString();
    if (es("LineaGamaControl") && lineaGamaTecleada != LineaGamaDescrita) {
        // A missing range line is told; the line keeps its description.
        const QVariant descripcion = inspecciones::Valor(
            QStringLiteral("SELECT Descripcion FROM LGCNTROL WHERE Codigo = ? AND Linea = ?"), {gama, lineaGama});
        if (!descripcion.isValid())
            MensajeAviso(kNoExisteLineaGama);
        else
            Table2->FieldByName(QStringLiteral("Descripcion"))->SetAsString(descripcion.toString().trimmed());
        LineaGamaDescrita = lineaGamaTecleada;
    }
    if (es("ValorMedio")) {
        const QString medio = Table2->FieldByName(QStringLiteral("ValorMedio"))->AsString().trimmed();
        const QString especificacion =
            inspecciones::Valor(QStringLiteral("SELECT Especificacion FROM LGCNTROL WHERE Codigo = ? AND Linea = ?"),
                                {gama, lineaGama})
                .toString()
                .trimmed();
        // Told, and the line is kept all the same; a value not measured
        // yet is not judged.
        if (!medio.isEmpty() && !CumpleTolerancia(medio, especificacion))
            MensajeAviso(kValorMedioFueraRango);
    }
    // The verdict is one of its four words, whichever column the post comes
    // from: a line never keeps another. Leaving a column checks that column
    // (the grid's cursor already stands in the next one).
    int columna = -1;
    for (int i = 0; !Campo.isEmpty() && i < Rejilla->model()->columnCount(); ++i)
        if (const TField* f = Rejilla->CampoDeColumna(i); f && f->FieldName().compare(Campo, Qt::CaseInsensitive) == 0)
            columna = i;
    if (!Campo.isEmpty() && columna < 0)
        return true;
    return ValidarColumnasConLista(Rejilla, columna);
}

// ------------------------------------------------------------ grid

void TfCALIINSP::DBGrid1Enter(QObject*)
{
    Proteger([this] { EntrarEnLineas(Table1->Active() && !TModuloDatos::EsTablaVacia(Table1)); });
}

void TfCALIINSP::DBGrid1EditButtonClick(QObject*)
{
    Proteger([this] {
        if (TModuloDatos::EsTablaVacia(Table2) && !EditandoLineas())
            return;
        if (!EditandoLineas())
            Table2->Edit();
        const std::optional<QString> texto = ServiciosBusqueda().VisualizarAsignarCampoTexto(
            Table2,
            QStringLiteral("Linea ") + Table2->FieldByName(QStringLiteral("Linea"))->AsString()
                + QStringLiteral(" - Descripción Ampliada"),
            QStringLiteral("DescripcionAmpliada"));
        if (texto)
            Table2->FieldByName(QStringLiteral("DescripcionAmpliada"))->SetAsString(*texto);
    });
}

void TfCALIINSP::DBGrid1DblClick(QObject*)
{
    Proteger([this] {
        const TField* campo = Rejilla->CampoDeColumna(ColumnaSeleccionada(Rejilla));
        if (!campo || TModuloDatos::EsTablaVacia(Table1)
            || (campo->FieldName().compare(QLatin1String("Linea"), Qt::CaseInsensitive) != 0
                && campo->FieldName().compare(QLatin1String("LineaGamaControl"), Qt::CaseInsensitive) != 0))
            return;
        // The lines of the report's range are offered; the chosen one is
        // the line's "Línea GC", with its description.
        QString gama;
        VariantASQL(Table1->FieldByName(QStringLiteral("CodigoGama"))->AsString().trimmed(), QString(), gama);
        const std::optional<QStringList> clave = ServiciosBusqueda().BuscarEnTabla(
            QStringLiteral("LGCNTROL"), 0, QStringLiteral("Codigo = ") + gama, QString());
        if (!clave || clave->size() < 2)
            return;
        if (!EditandoLineas())
            Table2->Edit();
        Table2->FieldByName(QStringLiteral("LineaGamaControl"))->SetAsString(clave->at(1).trimmed());
        // A range line chosen from the list brings its description, even
        // the line's own chosen again.
        LineaGamaDescrita.clear();
        ValidarLinea(QStringLiteral("LineaGamaControl"));
    });
}

void TfCALIINSP::DBGrid1KeyDown(QObject*, int& Key, Qt::KeyboardModifiers Shift)
{
    TeclaEliminarLinea(Key, Shift);
}

// ------------------------------------------------------------ deleting a line

void TfCALIINSP::Table2BeforeDelete(QObject*)
{
    if (TfGENEINIC* s = Servicios())
        s->DataSetBeforeDeleteStandard(*Table2);
}

void TfCALIINSP::Table2AfterDelete(QObject*)
{
    // Deleting a line neither undoes nor applies the report: its state
    // follows the lines left.
    if (fEliminandoInforme || (ModuloDatos && ModuloDatos->EsEliminacionMultiple))
        return;
    if (IProduccionInspecciones* p = ProduccionInspecciones())
        p->AsignaEstadoInspeccion(NumeroInformeActual());
    RefrescarCabecera();
}
