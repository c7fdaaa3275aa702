// The non-conformity query: its ranges, statement, the names and documents
// of each report, the related-document filter, and its opening on an
// article.
#include "quality/TfCALICINC.h"

#include "data/TModuloDatos.h"
#include "data/TZRBDBGrid.h"
#include "helpers/Mensajes.h"
#include "helpers/Numeros.h"
#include "helpers/Referencias.h"
#include "helpers/Textos.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/MemDataSet.h"
#include "quality/DatosNoConformidad.h"
#include "quality/TMDCalidad.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>

using fw::db::TColumnKind;

namespace tfCaliCinc {

// The kinds in the order of the statement's list.
const QStringList kTipos = {QStringLiteral("Inutilidad"), QStringLiteral("Recuperable"), QStringLiteral("Retenida"),
                            QStringLiteral("Normal"), QStringLiteral("Improcedente")};

// An edit left empty is the empty text, never a null value.
QString TextoNoNulo(const QString& Texto)
{
    // A null QString bound as a parameter can reach the database as NULL, and a comparison with
    // NULL is never true, so one cleared edit would empty the whole result.
    return Texto.isNull() ? QStringLiteral("") : Texto;
}

} // namespace tfCaliCinc

using namespace tfCaliCinc;

TfCALICINC::TfCALICINC(QWidget* Parent)
    : TfConsultaDocumentos(QStringLiteral("fCALICINC"), Titulo(), QStringLiteral("C.Informes N.C."),
                           QStringLiteral("C.Informes N.C."), QString(), QStringLiteral(";NumeroInforme"), Parent)
{
    // The range must exist before the next two calls, which receive its pair of edits. Only this
    // range is linked to the keys of NOCONFM; the document ranges take free text.
    CrearRango(0, QStringLiteral("Desde Informe"), QStringLiteral("Informe"), EditDesdeInforme, EditHastaInforme);
    EnlazarRangoClaves(EditDesdeInforme, EditHastaInforme, QStringLiteral("NOCONFM"), true);
    CopiarAlSalir(EditDesdeInforme, EditHastaInforme, true);
    CrearRango(1, QStringLiteral("Desde Documento"), QStringLiteral("Documento"), EditDesdeDocumento,
               EditHastaDocumento, 150, 20);
    CrearRango(2, QStringLiteral("Desde Fecha"), QStringLiteral("Fecha"), EditDesdeFecha, EditHastaFecha);
    // This range never enters the statement, because the related document is not a stored column.
    // AceptarFila applies it row by row.
    CrearRango(3, QStringLiteral("Desde Doc.Relacionado"), QStringLiteral("DocRelacionado"), EditDesdeDocRelacionado,
               EditHastaDocRelacionado, 150, 20);
    // The handler is passed as text, so the compiler does not notice if SeleccionClick is renamed.
    const QString manejador = QStringLiteral("SeleccionClick");
    Resueltos = CrearSituacion(QStringLiteral("Resueltos"), QStringLiteral("Resueltos"), false, manejador);
    NoResueltos = CrearSituacion(QStringLiteral("NoResueltos"), QStringLiteral("No Resueltos"), true, manejador);
    // The texts of kTipos serve both here and as the values compared with TipoNC in
    // SentenciaConsulta. Rewording one for display would also change what the query looks for.
    Inutilidad = CrearSituacion(QStringLiteral("Inutilidad"), kTipos.at(0), true, manejador);
    Recuperable = CrearSituacion(QStringLiteral("Recuperable"), kTipos.at(1), true, manejador);
    Retenida = CrearSituacion(QStringLiteral("Retenida"), kTipos.at(2), true, manejador);
    Normal = CrearSituacion(QStringLiteral("Normal"), kTipos.at(3), true, manejador);
    Improcedente = CrearSituacion(QStringLiteral("Improcedente"), kTipos.at(4), true, manejador);

    const auto texto = TColumnKind::Text;
    const auto entero = TColumnKind::Integer;
    const auto corto = TColumnKind::SmallInt;
    const auto fecha = TColumnKind::DateTime;
    const auto real = TColumnKind::Float;
    // The six columns whose entry ends in true are the ones CalcularCampos fills; the others are
    // read by name from the SELECT of SentenciaConsulta. A new stored column has to be added in
    // both places, a new computed one here and in CalcularCampos. The last five entries have no
    // title and width 0, so they are carried in the row without a heading.
    DefinirColumnas(
        {{QStringLiteral("NumeroInforme"), entero, 0, QStringLiteral("N.Informe"), 70},
         {QStringLiteral("Fecha"), fecha, 0, QStringLiteral("Fecha"), 80},
         {QStringLiteral("NumeroDocumento"), texto, 20, QStringLiteral("N.Documento"), 110},
         {QStringLiteral("DocumentoRelacionado"), texto, 20, QStringLiteral("Doc.Relacionado"), 110, true},
         {QStringLiteral("Cantidad"), real, 0, QStringLiteral("Cantidad"), 80},
         {QStringLiteral("OpAccCorrectora"), corto, 0, QStringLiteral("Op.Acc.Co."), 60},
         {QStringLiteral("FechaResolucion"), fecha, 0, QStringLiteral("Fecha Resol."), 80},
         {QStringLiteral("OpCompAccCorrectora"), corto, 0, QStringLiteral("Op.Comp.Acc.Co."), 60},
         {QStringLiteral("FechaComprobacion"), fecha, 0, QStringLiteral("Fecha Comprob."), 80},
         {QStringLiteral("CodigoArticulo"), texto, 30, QStringLiteral("C.Artículo"), 110},
         {QStringLiteral("CodigoCuenta"), entero, 0, QStringLiteral("C.Cuenta"), 70},
         {QStringLiteral("Origen"), texto, 20, QStringLiteral("Origen"), 80},
         {QStringLiteral("Situacion"), texto, 15, QStringLiteral("Situación"), 80},
         {QStringLiteral("TipoNC"), texto, 15, QStringLiteral("Tipo NC"), 80},
         {QStringLiteral("DestinoPiezas"), texto, 40, QStringLiteral("Destino Piezas"), 100},
         {QStringLiteral("GrAnalisisDescripcionNC"), texto, 10, QStringLiteral("G.A.Des.NC"), 70},
         {QStringLiteral("GrAnalisisRepercusionNC"), texto, 10, QStringLiteral("G.A.Rep.NC"), 70},
         {QStringLiteral("GrAnalisisMotivoNC"), texto, 10, QStringLiteral("G.A.Mot.NC"), 70},
         {QStringLiteral("GrAnalisisAccCorrectoraNC"), texto, 10, QStringLiteral("G.A.Acc.Co.NC"), 70},
         {QStringLiteral("NumeroHDProveedor"), entero, 0, QStringLiteral("N.H.D.Prov"), 70},
         {QStringLiteral("NumeroHAccCorrectora"), entero, 0, QStringLiteral("N.H.Acc.Corr"), 70},
         {QStringLiteral("NumeroHReparacion"), entero, 0, QStringLiteral("N.H.Rep"), 70},
         {QStringLiteral("NumeroHPetDerogacion"), entero, 0, QStringLiteral("N.H.Pet.Der"), 70},
         {QStringLiteral("Declarante"), texto, 40, QStringLiteral("Declarante"), 150},
         {QStringLiteral("NombreCuenta"), texto, 40, QStringLiteral("Nombre Cuenta"), 150, true},
         {QStringLiteral("DescripcionArticulo"), texto, 40, QStringLiteral("Descripción Artículo"), 150, true},
         {QStringLiteral("CantidadDocumento"), real, 0, QStringLiteral("Cantidad Documento"), 90, true},
         {QStringLiteral("GrAnalisisAccInmediataNC"), texto, 10, QString(), 0},
         {QStringLiteral("FechaPrevistaResolucion"), fecha, 0, QString(), 0},
         {QStringLiteral("Coste"), real, 0, QString(), 0},
         {QStringLiteral("NombreOperario"), texto, 40, QString(), 0, true},
         {QStringLiteral("NombreOperarioComprob"), texto, 40, QString(), 0, true}});
    // The total is tied to Cantidad, the quantity of the report itself, and not to
    // CantidadDocumento, which is looked up from the document.
    EditTotalCantidad = CrearPanelTotal(QStringLiteral("EditTotalCantidad"), QStringLiteral("Total Cantidad"),
                                        QStringLiteral("Cantidad"), 3);
    // The target form, its table and the key column are given as text, so renaming any of them has
    // to be repeated here by hand.
    DefinirAcceso(QStringLiteral("pbAccederA_IntroduccionNoConformidad"),
                  QStringLiteral("Acceso a la Introducción de Informes de No Conformidad"),
                  {QStringLiteral("TfCALINCON"), QStringLiteral("fCALINCON"),
                   QStringLiteral("Introducción de Informes de No Conformidad"), QStringLiteral("Table1"),
                   QStringLiteral("NumeroInforme"), QStringLiteral("NumeroInforme")});
    resize(1000, 640);
    // Comes last so that controls and columns exist before any start-up step that uses them;
    // IniciarSeleccion, for one, writes straight into the edits.
    FormCreate(this);
}

TfCALICINC::~TfCALICINC() = default;

// Sets each range to limits wide enough for ordinary reports. The check boxes and any article
// filter set by ConsultarArticulo are not touched in this body.
void TfCALICINC::IniciarSeleccion()
{
    EditDesdeInforme->setText(QStringLiteral("0"));
    EditHastaInforme->setText(QStringLiteral("999999999"));
    EditDesdeDocumento->clear();
    // Twenty is the length of the document columns, and in binary order "z" sorts after digits and
    // unaccented letters, so a document such as "OF:12/3" falls below this limit. The empty lower
    // limit also lets in reports without a document.
    EditHastaDocumento->setText(QString(20, u'z'));
    EditDesdeFecha->setText(QStringLiteral("01/01/1990"));
    EditHastaFecha->setText(QStringLiteral("31/12/9940"));
    EditDesdeDocRelacionado->clear();
    EditHastaDocRelacionado->setText(QString(20, u'z'));
    TerminarIniciarSeleccion(EditDesdeInforme);
}

// Stops at the first failing check. The document ranges are not checked, being plain text, and a
// lower limit above its upper one is accepted and simply matches nothing.
bool TfCALICINC::ValidarRangos()
{
    if (!ValidarEntero(EditDesdeInforme->text(), QStringLiteral("Desde Informe"))
        || !ValidarEntero(EditHastaInforme->text(), QStringLiteral("Hasta Informe"))
        || !ValidarFecha(EditDesdeFecha->text(), QStringLiteral("Desde Fecha"))
        || !ValidarFecha(EditHastaFecha->text(), QStringLiteral("Hasta Fecha")))
        return false;
    // With no kind ticked the TipoNC list would have nothing to look for, so the user is told
    // instead of being shown an empty result.
    if (!Inutilidad->isChecked() && !Recuperable->isChecked() && !Retenida->isChecked() && !Normal->isChecked()
        && !Improcedente->isChecked()) {
        MensajeAviso(QStringLiteral("¡Debe escoger algun Tipo de No Conformidad!"));
        return false;
    }
    // One box is enough. Ticking both is valid and means that the situation does not matter.
    if (!Resueltos->isChecked() && !NoResueltos->isChecked()) {
        MensajeAviso(QStringLiteral("¡Debe escoger algun Tipo de Situación!"));
        return false;
    }
    return true;
}

// Placeholders and Valores must grow in the same order: six range limits, then the situation if
// exactly one box is ticked, then one value per kind. With only NoResueltos and two kinds ticked,
// that makes 6 + 1 + 2 = 9 values.
QString TfCALICINC::SentenciaConsulta(QVariantList& Valores)
{
    // Every stored column but the texts, read by name in the copy.
    QString sql = QStringLiteral(
        "SELECT NumeroInforme, Fecha, Origen, NumeroDocumento, Cantidad, TipoNC, Situacion, GrAnalisisDescripcionNC, "
        "GrAnalisisRepercusionNC, GrAnalisisMotivoNC, GrAnalisisAccInmediataNC, GrAnalisisAccCorrectoraNC, "
        "CodigoArticulo, CodigoCuenta, Declarante, OpAccCorrectora, OpCompAccCorrectora, FechaComprobacion, "
        "FechaPrevistaResolucion, FechaResolucion, NumeroHDProveedor, NumeroHAccCorrectora, NumeroHReparacion, "
        "NumeroHPetDerogacion, DestinoPiezas, Coste FROM NOCONFM WHERE NumeroInforme >= ? AND NumeroInforme <= ? "
        "AND COALESCE(NumeroDocumento, '') >= ? AND COALESCE(NumeroDocumento, '') <= ? AND Fecha >= ? AND Fecha <= ?");
    // The report numbers are whole numbers: "1" to "100" keeps 5 and 40.
    Valores = {EditDesdeInforme->text().trimmed().toLongLong(), EditHastaInforme->text().trimmed().toLongLong(),
               // A report without document is one with an empty document.
               TextoNoNulo(EditDesdeDocumento->text()), TextoNoNulo(EditHastaDocumento->text()),
               TextoAFechaHoraDef(EditDesdeFecha->text()), TextoAFechaHoraDef(EditHastaFecha->text())};
    // Exactly one box ticked compares Situacion with its value. Both ticked add no condition, so
    // reports with a blank situation are listed too.
    if (Resueltos->isChecked() != NoResueltos->isChecked()) {
        sql += QStringLiteral(" AND Situacion = ?");
        Valores << (Resueltos->isChecked() ? noConformidad::kResuelto : noConformidad::kNoResuelto);
    } else if (!Resueltos->isChecked()) {
        // Neither box ticked leaves only the reports without a situation. ValidarRangos refuses
        // that choice, so this branch counts only when the statement is built without that check.
        sql += QStringLiteral(" AND (Situacion IS NULL OR Situacion = '')");
    }
    QStringList tipos;
    // The boxes must stand in the same order as kTipos, since position i of one picks the text at
    // position i of the other.
    const QList<QCheckBox*> cajas = {Inutilidad, Recuperable, Retenida, Normal, Improcedente};
    for (int i = 0; i < cajas.size(); ++i)
        if (cajas.at(i)->isChecked())
            tipos << kTipos.at(i);
    // Keeps at least one placeholder in the list, because an empty "IN ()" is not valid in
    // standard SQL.
    if (tipos.isEmpty())
        tipos << QString();
    // Three ticked kinds give "IN (?,?,?)". A report whose TipoNC is NULL matches no list, so it
    // stays out even with all five boxes ticked.
    sql += QStringLiteral(" AND TipoNC IN (") + QStringList(tipos.size(), QStringLiteral("?")).join(u',') + u')';
    for (const QString& t : tipos)
        Valores << t;
    // This order is what remains after SeleccionClick clears the index; pbAplicarClick lays an
    // index by NumeroInforme over it.
    return sql + QStringLiteral(" ORDER BY Fecha, NumeroDocumento");
}

// Derives the computed columns of one row from its stored ones. AceptarFila reads
// DocumentoRelacionado, so the row has to pass through here before it is filtered.
void TfCALICINC::CalcularCampos(fw::dataset::TFila& Fila)
{
    auto valor = [&](const char* Campo) { return Fila.value(Columna(QLatin1String(Campo))); };
    auto poner = [&](const char* Campo, const QVariant& Valor) {
        const int i = Columna(QLatin1String(Campo));
        // A column missing from the list is skipped, since writing by index outside the row would
        // be invalid.
        if (i >= 0 && i < Fila.size())
            Fila[i] = Valor;
    };
    const QString documento = valor("NumeroDocumento").toString();
    poner("DocumentoRelacionado", noConformidad::DocumentoRelacionado(documento));
    poner("CantidadDocumento", noConformidad::CantidadDocumento(documento));
    // Origen goes along with the account code in the lookup. A null code becomes 0 through toInt,
    // here and for the two operators below.
    poner("NombreCuenta", noConformidad::NombreCuenta(valor("Origen").toString(), valor("CodigoCuenta").toInt()));
    poner("DescripcionArticulo", noConformidad::DescripcionArticulo(valor("CodigoArticulo").toString()));
    poner("NombreOperario", noConformidad::NombreOperario(valor("OpAccCorrectora").toInt()));
    poner("NombreOperarioComprob", noConformidad::NombreOperario(valor("OpCompAccCorrectora").toInt()));
}

bool TfCALICINC::AceptarFila(fw::dataset::TDataSet& Fila)
{
    // Only a report made from an inspection report is held to the related
    // range; one whose inspection report cannot be read shows.
    if (!EsReferenciaII(Fila.FieldByName(QStringLiteral("NumeroDocumento"))->AsString()))
        return true;
    const QString relacionado = Fila.FieldByName(QStringLiteral("DocumentoRelacionado"))->AsString();
    if (relacionado.isEmpty())
        return true;
    // Both limits are included and the comparison is by text, not by number: "OF:10/1" sorts
    // before "OF:9/1" because "1" comes before "9", so a range starting at "OF:9/1" leaves it out.
    return relacionado.compare(EditDesdeDocRelacionado->text(), Qt::CaseInsensitive) >= 0
           && relacionado.compare(EditHastaDocRelacionado->text(), Qt::CaseInsensitive) <= 0;
}

// Applies the selection and then orders the rows by report number, unlike SeleccionClick, which
// applies it without an index.
void TfCALICINC::pbAplicarClick(QObject*)
{
    Proteger([this] {
        AplicarRangoSeleccionado();
        // Applying may end without an open dataset, and then there is nothing to index.
        if (!ClientDataSet1->Active())
            return;
        NombreIndice = QStringLiteral("PorNumeroInforme");
        CamposIndice = QStringLiteral("NumeroInforme");
        // The index has to be added before its name can be selected on the next line.
        ClientDataSet1->AddIndex(NombreIndice, CamposIndice, false);
        ClientDataSet1->SetIndexName(NombreIndice);
        ProximaOrdenacion = QStringLiteral("Descendente");
    });
}

void TfCALICINC::SeleccionClick(QObject*)
{
    // The rows come unordered, as the statement gives them, until the
    // selection is applied again.
    Proteger([this] {
        // Cleared before applying, so that the index left by pbAplicarClick is no longer recorded
        // as the current order.
        NombreIndice.clear();
        CamposIndice.clear();
        AplicarRangoSeleccionado();
    });
}

void TfCALICINC::pbAccederA_IntroduccionNoConformidadClick(QObject* Sender)
{
    // Only forwards the click; the form to open is described in the DefinirAcceso call of the
    // constructor.
    pbAccesoClick(Sender);
}

// Narrows the query to one article through the dataset filter, not the statement, so the ranges
// and kinds on screen still apply. Nothing here removes the filter afterwards, and it is set
// before applying.
void TfCALICINC::ConsultarArticulo(const QString& CodigoArticulo)
{
    QString literal;
    // The code becomes part of a filter expression, so it must be turned into a quoted literal
    // first.
    Entrecomillar(CodigoArticulo.trimmed(), literal);
    ClientDataSet1->SetFilter(QStringLiteral("CodigoArticulo = ") + literal);
    ClientDataSet1->SetFiltered(true);
    // NoResueltos is left as it is; when it is ticked too, the situation condition disappears and
    // the article's resolved and unresolved reports appear together.
    Resueltos->setChecked(true);
    pbAplicarClick(nullptr);
}

// Returns true only when the query form was opened and narrowed to the article. No reports, a
// refusal, a missing permission or a form that did not open all give false.
bool TfCALICINC::OfrecerNoConformidadesArticulo(const QString& CodigoArticulo)
{
    const QString articulo = CodigoArticulo.trimmed();
    // The order matters: the empty code and the null modules are ruled out before MDCalidad is
    // used to look for reports.
    if (articulo.isEmpty() || !MDCalidad || !ModuloDatos || MDCalidad->NoConformidadesArticulo(articulo).isEmpty())
        return false;
    QString respuesta;
    MensajeConfirmacion(QStringLiteral("¡El Artículo ") + articulo
                            + QStringLiteral(" tiene No Conformidades! ¿Desea Consultarlas?"),
                        QStringLiteral("NO"), respuesta);
    // Only the exact answer "SI" goes on, and the permission is asked for after it, so a user who
    // declines never reaches that check.
    if (respuesta != QLatin1String("SI")
        || !ModuloDatos->AccesoProgramaAutorizado(TModuloDatos::CodigoUsuarioActual(), Titulo(), QString()))
        return false;
    QWidget* form = nullptr;
    ModuloDatos->LlamarPrograma(QStringLiteral("TfCALICINC"), form, QStringLiteral("fCALICINC"), QString());
    // The cast gives null both when no form came back and when it is of another class, so one test
    // covers the two cases.
    auto* consulta = qobject_cast<TfCALICINC*>(form);
    if (!consulta)
        return false;
    consulta->ConsultarArticulo(articulo);
    return true;
}
