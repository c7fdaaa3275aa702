// What both SQL consoles do with a query's rows in memory: font, columns,
// memo viewer, search, exports, import and the printed listing.
#include "tools/SalidasConsultas.h"

#include "common/services/Aspecto.h"
#include "common/services/TfGENEINIC.h"
#include "data/ContextoDatos.h"
#include "data/TEstructurasTablas.h"
#include "data/TModuloDatos.h"
#include "helpers/Mensajes.h"
#include "helpers/NombresTipos.h"
#include "helpers/Textos.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/FallosTolerados.h"
#include "platform/widgets/TDBGrid.h"
#include "tools/ConsultasUsuario.h"
#include "tools/TfGENELPRO.h"
#include "tools/TfGENEVMEM.h"

#include "platform/format/Regional.h"

#include <QDateTime>
#include <QFontDialog>
#include <QFontMetrics>
#include <QHeaderView>
#include <QRegularExpression>

#include <cmath>

namespace fw::salidasConsultas {

using fw::dataset::TDataSet;
using fw::dataset::TField;
using fw::db::TColumnKind;

// A font sized in pixels has -1 as its point size; LeerTextoFuente refuses that token and leaves
// the size as it was.
QString TextoFuente(const QFont& Fuente, const QColor& Color)
{
    QString estilo, color;
    NombreEstiloFuente(EstilosDeFuente(Fuente), estilo);
    NombreColor(Color, color);
    return Fuente.family() + QLatin1Char(',') + estilo + QLatin1Char(',') + color + QLatin1Char(',')
           + QString::number(Fuente.pointSize());
}

// Fuente and Color are changed in place, so what they hold on entry is the default for every token
// that is missing. An empty name ends the reading before anything is touched.
void LeerTextoFuente(const QString& Valor, QFont& Fuente, QColor& Color)
{
    const QStringList partes = Valor.split(QLatin1Char(','));
    if (partes.isEmpty() || partes.at(0).trimmed().isEmpty())
        return;
    QString nombre = partes.at(0).trimmed();
    const bool antigua = nombre == QLatin1String("MS Sans Serif") || nombre == QLatin1String("MS Reference Sans Serif");
    if (antigua)
        nombre = NombreFuenteEstandar();
    // For a face of old the size is set here as well, so that a value holding only the name still
    // gets the standard size. A valid fourth token replaces it further down.
    Fuente.setFamily(nombre);
    if (nombre == NombreFuenteEstandar() && antigua)
        Fuente.setPointSize(TfGENEINIC::ScaleValue(TamanoFuenteEstandar()));
    if (partes.size() < 2)
        return;
    // The token gives one style at most. A number above 3 stands for no style and assigns the
    // empty set, rather than keeping the styles the font came with.
    const quint8 estilo = EstiloFuente(partes.at(1).trimmed());
    AsignarEstilosFuente(estilo > 3 ? TEstilosFuente(0) : EstiloEnConjunto(TEstiloFuente(estilo)), Fuente);
    if (partes.size() < 3)
        return;
    Color = ColorDeNombre(partes.at(2).trimmed());
    if (partes.size() < 4)
        return;
    // A size that is not a number, or is zero or less, is left out because Qt takes only point
    // sizes above zero; name, style and colour stay applied. As an example, 9 gives the scaled
    // standard size, while 12, unless it is the standard size itself, gives 12 scaled.
    bool ok = false;
    const int tamano = partes.at(3).trimmed().toInt(&ok);
    if (!ok || tamano <= 0)
        return;
    // The sizes of the standard font of old and the standard size itself
    // take the standard font's size on this screen.
    Fuente.setPointSize(tamano == 8 || tamano == 9 || tamano == TamanoFuenteEstandar()
                            ? TfGENEINIC::ScaleValue(TamanoFuenteEstandar())
                            : TfGENEINIC::ScaleValue(tamano));
}

void PonerFuenteRejilla(fw::ui::TDBGrid* Rejilla, const QFont& Fuente, const QColor& Color)
{
    if (!Rejilla)
        return;
    Rejilla->setFont(Fuente);
    // palette() is worked on as a copy, so the colour reaches the grid only through setPalette.
    // The header is a widget of its own and takes its title colour from ButtonText, hence the
    // second palette.
    QPalette paleta = Rejilla->palette();
    paleta.setColor(QPalette::Text, Color);
    Rejilla->setPalette(paleta);
    QHeaderView* titulos = Rejilla->horizontalHeader();
    titulos->setFont(Fuente);
    QPalette paletaTitulos = titulos->palette();
    paletaTitulos.setColor(QPalette::ButtonText, GetBetterColor(QColor(0, 0, 128)));
    titulos->setPalette(paletaTitulos);
}

bool ElegirFuente(QWidget* Padre, QFont& Fuente)
{
    bool aceptada = false;
    const QFont elegida = QFontDialog::getFont(&aceptada, Fuente, Padre);
    // Cancelling leaves Fuente as it was, so the caller can go on using it whatever the result.
    if (aceptada)
        Fuente = elegida;
    return aceptada;
}

namespace {

// A memo field of a query's result. Where the engine gives memo and text
// columns one type (PostgreSQL's citext), the structure files tell them
// apart by the type they declare for a field of that name.
class TMemosEstructura {
public:
    bool EsMemo(const TField* Campo)
    {
        if (Campo->DataType() == TColumnKind::Memo)
            return true;
        // A text column with a declared size is never a memo; only one without a length is worth
        // looking up in the structure files.
        if (Campo->DataType() != TColumnKind::Text || Campo->Size() > 0)
            return false;
        // The structure text is fetched once per object, and only when a field needs it. The flag
        // is set before the fetch, so a missing data context is not asked again: the text stays
        // empty and those fields count as plain text.
        if (!fLeidas) {
            fLeidas = true;
            if (TContextoDatos* sc = ContextoDatos())
                fEstructura = sc->EstructurasTablas().GetArchivoCfgEstandar();
        }
        // A field called Notas matches an entry such as "/C/12/Notas/ftMemo/", with any number and
        // in any case. The name is escaped so that signs in it are not read as pattern syntax. No
        // table is compared, so an entry of that name anywhere in the text is enough.
        const QRegularExpression declarado(QStringLiteral("/C/\\d+/") + QRegularExpression::escape(Campo->FieldName())
                                               + QStringLiteral("/ftMemo/"),
                                           QRegularExpression::CaseInsensitiveOption);
        return fEstructura.contains(declarado);
    }

private:
    bool fLeidas = false;
    QString fEstructura;
};

} // namespace

void PrepararRejilla(fw::ui::TDBGrid* Rejilla, TDataSet* Datos)
{
    TMemosEstructura memos;
    if (!Rejilla || !Datos || !Datos->Active())
        return;
    // The hidden fields have to be marked before the loop, which copies each field's Visible into
    // its column.
    fw::consultasUsuario::MarcarCamposOcultos(*Datos);
    // Widths are counted in letters of the grid's present font, so the font has to be set before
    // this runs. With an "A" 8 pixels wide, a letter takes 10 and a field of 12 letters gets 120
    // pixels.
    const int anchoLetra = QFontMetrics(Rejilla->font()).horizontalAdvance(QLatin1Char('A')) + 2;
    QList<fw::ui::TColumn> columnas;
    for (TField* campo : Datos->Fields()) {
        fw::ui::TColumn c;
        c.FieldName = campo->FieldName();
        AbreviarNombre(campo->FieldName(), 1, c.Title);
        c.Visible = campo->Visible;
        // A text field that the structure files declare as memo takes the memo branch too,
        // although its own DataType stays Text.
        switch (memos.EsMemo(campo) ? TColumnKind::Memo : campo->DataType()) {
        case TColumnKind::Memo:
            c.ButtonStyle = fw::ui::TColumnButtonStyle::cbsEllipsis;
            c.Width = 200;
            // A memo cell shows its text on one line.
            campo->OnGetText = [](TField& Campo, QString& Texto, bool) {
                Texto = Campo.AsString();
                // The CR LF pair goes first, so that a line break leaves one blank and no stray
                // CR.
                Texto.replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(QLatin1Char('\n'), QLatin1Char(' '));
            };
            break;
        case TColumnKind::Float:
        case TColumnKind::Decimal:
            campo->DisplayFormat = TfGENEINIC::ReasignaPlantilla(campo->FieldName());
            c.Width = AnchoCampo(campo) * anchoLetra;
            break;
        case TColumnKind::DateTime:
            campo->DisplayWidth = 10;
            // The field's type does not tell times from dates, so the name decides: HoraAlta is
            // shown as a time, FechaAlta as a date.
            if (campo->FieldName().toUpper().contains(QLatin1String("HORA"))) {
                campo->EditMask.clear();
                campo->DisplayFormat = QStringLiteral("HH:MM:SS");
                campo->OnGetText = [](TField& Campo, QString& Texto, bool Mostrar) {
                    TModuloDatos::GetTextHora(&Campo, Texto, Mostrar);
                };
            } else {
                campo->OnGetText = [](TField& Campo, QString& Texto, bool Mostrar) {
                    TModuloDatos::GetTextFecha(&Campo, Texto, Mostrar);
                };
            }
            c.Width = AnchoCampo(campo) * anchoLetra;
            break;
        default:
            // Other fields stop at 40 letters: at 10 pixels a letter, a text of 100 gets 400
            // pixels instead of 1000. Numbers and dates have no such limit.
            c.Width = qMin(AnchoCampo(campo), 40) * anchoLetra;
            break;
        }
        columnas << c;
    }
    Rejilla->SetColumns(columnas);
}

void VerCampoMemo(fw::ui::TDBGrid* Rejilla, TDataSet* Datos, bool SoloLectura)
{
    if (!Rejilla || !Datos || !Datos->Active() || !Rejilla->currentIndex().isValid())
        return;
    TField* campo = Rejilla->CampoDeColumna(Rejilla->currentIndex().column());
    // The same test as PrepararRejilla, so the viewer opens for just those fields that got the
    // ellipsis there.
    if (!campo || !TMemosEstructura().EsMemo(campo))
        return;
    const QString titulo = QStringLiteral("Consultas SQL; Campo ") + campo->FieldName();
    if (SoloLectura) {
        TfGENEVMEM::VisualizarCampoTexto(Datos, titulo, campo->FieldName());
        return;
    }
    try {
        // The row goes into edit before the viewer opens, so that the returned text can be
        // assigned. No Post follows here; while a row is in edit, FiltrarPorValor and
        // ExportarExcel turn the request away.
        Datos->Edit();
        // The viewer runs as the argument of the assignment: if it throws, the field is never
        // written.
        campo->SetAsString(TfGENEVMEM::VisualizarAsignarCampoTexto(Datos, titulo, campo->FieldName()));
    } catch (const std::exception&) {
        fw::dataset::FalloTolerado("the memo viewer of a console's cell changes nothing when it fails");
    }
}

void BuscarValorIgual(fw::ui::TDBGrid* Rejilla, TDataSet* Datos)
{
    if (!Rejilla || !Datos || !Datos->Active())
        return;
    TField* campo =
        Rejilla->currentIndex().isValid() ? Rejilla->CampoDeColumna(Rejilla->currentIndex().column()) : nullptr;
    if (!campo || campo->DataType() == TColumnKind::Blob || campo->Calculated()) {
        MensajeInformacion(QStringLiteral("No se puede realizar una búsqueda por este campo"));
        return;
    }
    QString abreviado;
    AbreviarNombre(campo->FieldName(), 1, abreviado);
    // The prompt starts with the text of the current cell, and the answer comes back in the same
    // variable.
    QString valor = campo->DisplayText();
    MensajePedirDato(QStringLiteral("Introduzca el valor a buscar en el campo ") + abreviado, valor);
    if (valor.isEmpty())
        return;
    // The value is compared as the cell shows it, so that a typed number
    // or date finds the row it looks like.
    const fw::dataset::TBookmark marca = Datos->GetBookmark();
    bool encontrado = false;
    // The grid must not follow the cursor through every row. No return may be added between this
    // and EnableControls, or the grid would stay frozen.
    Datos->DisableControls();
    // The search starts at the first row, not at the current one, so repeating it with the same
    // value stops at the same row. Leaving the loop by break keeps the cursor on the match.
    for (Datos->First(); !Datos->Eof(); Datos->Next())
        if (campo->DisplayText().trimmed().compare(valor.trimmed(), Qt::CaseInsensitive) == 0) {
            encontrado = true;
            break;
        }
    // The loop has run to the end of the rows, so the cursor goes back to where the user was.
    if (!encontrado)
        Datos->GotoBookmark(marca);
    Datos->EnableControls();
    if (!encontrado)
        MensajeInformacion(QStringLiteral("No se ha encontrado ninguna coincidencia"));
}

bool FiltrarPorValor(QObject* Sender, fw::ui::TDBGrid* Rejilla, TDataSet* Datos)
{
    // Rows are filtered only in browse state, so a row with changes still pending is not put
    // through a new filter.
    if (!Rejilla || !Datos || !Datos->Active() || Datos->State() != fw::dataset::TDataSetState::dsBrowse
        || !Rejilla->currentIndex().isValid())
        return false;
    TField* campo = Rejilla->CampoDeColumna(Rejilla->currentIndex().column());
    if (!campo || campo->DataType() == TColumnKind::Blob || campo->DataType() == TColumnKind::Memo)
        return false;
    const QString entrada = Sender ? Sender->objectName() : QString();
    // The menu entry's object name chooses the comparison: 0 for equal, 1 for from, -1 for up to.
    // Any other name, or no Sender at all, counts as up to, so renaming an entry changes what it
    // does.
    const int sentido = entrada == QLatin1String("FiltrarRegistrosporValorIgualA")  ? 0
                        : entrada == QLatin1String("FiltrarRegistrosporValorDesde") ? 1
                                                                                      : -1;
    QString abreviado;
    AbreviarNombre(campo->FieldName(), 1, abreviado);
    QString valor = campo->DisplayText();
    MensajePedirDato((sentido == 0   ? QStringLiteral("Introduzca el valor del campo ")
                      : sentido == 1 ? QStringLiteral("Introduzca el valor Desde ")
                                     : QStringLiteral("Introduzca el valor Hasta "))
                         + abreviado,
                     valor);
    if (valor.isEmpty())
        return false;
    // The typed value in the field's own type: numbers and dates compare as
    // such, texts without regard to case.
    QVariant buscado;
    switch (campo->DataType()) {
    case TColumnKind::Float:
    case TColumnKind::Decimal:
    case TColumnKind::Integer:
    case TColumnKind::SmallInt:
    case TColumnKind::BigInt: {
        long double n = 0;
        // Thousands separators are taken out before reading: where they are points and the decimal
        // sign is a comma, "1.234,5" is read as 1234.5.
        QString sinMiles = valor.trimmed();
        sinMiles.remove(fw::AjustesRegionales().SeparadorMiles);
        if (!fw::LeerNumeroRegional(sinMiles, n)) {
            MensajeAviso(QStringLiteral("¡El valor de ") + abreviado + QStringLiteral(" es incorrecto! Repita por favor."));
            return false;
        }
        // Whole numbers are kept as double as well, which sends every numeric field through the
        // same branch of the comparison below.
        buscado = double(n);
        break;
    }
    case TColumnKind::DateTime: {
        QDateTime f;
        if (!fw::LeerFechaHoraRegional(valor.trimmed(), f)) {
            MensajeAviso(QStringLiteral("¡La fecha de ") + abreviado + QStringLiteral(" es incorrecta! Repita por favor."));
            return false;
        }
        buscado = f;
        break;
    }
    default:
        buscado = valor;
        break;
    }
    const QString nombre = campo->FieldName();
    const bool real = campo->DataType() == TColumnKind::Float || campo->DataType() == TColumnKind::Decimal;
    // The test outlives this call, so it captures copies and finds the field by name in the
    // dataset it is given, instead of keeping the field's pointer. A null value, or a field no
    // longer there, fails in all three directions.
    auto cumple = [nombre, buscado, sentido, real](TDataSet& D) {
        const TField* f = D.FindField(nombre);
        if (!f || f->IsNull())
            return false;
        int orden = 0;
        if (buscado.typeId() == QMetaType::Double) {
            // The tenth of tolerance counts in every direction: with 10 typed, 10.05 passes equal,
            // from and up to, while 10.2 passes only from. Integer fields compare exactly.
            const double v = double(f->AsFloat()), b = buscado.toDouble();
            // A float equals the typed value within a tenth, as the filter
            // of the keyed tables takes it.
            orden = real && std::abs(v - b) <= 0.1 ? 0 : v < b ? -1 : v > b ? 1 : 0;
        } else if (buscado.typeId() == QMetaType::QDateTime) {
            // Date and time of day are compared together, so equal means the same moment and not
            // just the same day.
            const QDateTime v = f->AsDateTime(), b = buscado.toDateTime();
            orden = v < b ? -1 : v > b ? 1 : 0;
        } else {
            // Qt orders texts by character code: from "10" keeps "9", and up to "Z" drops "Ávila".
            // The result may be any negative or positive number, so only its sign is used.
            orden = f->AsString().compare(buscado.toString(), Qt::CaseInsensitive);
        }
        return sentido == 0 ? orden == 0 : sentido > 0 ? orden >= 0 : orden <= 0;
    };
    // A filter function left in the dataset while filtering is off is not in force, and is not
    // carried over.
    auto anterior = Datos->Filtered() ? Datos->OnFilterRecord : decltype(Datos->OnFilterRecord)();
    // Each new filter wraps the one before it: from 10 followed by up to 20 keeps 10 to 20. A row
    // already refused is not tested again and cannot come back.
    Datos->OnFilterRecord = [anterior, cumple](TDataSet& D, bool& Acepta) {
        if (anterior)
            anterior(D, Acepta);
        if (Acepta)
            Acepta = cumple(D);
    };
    // Switching off first makes the second call a real change even when a filter was already on,
    // so that the rows are tested against the new function.
    Datos->SetFiltered(false);
    Datos->SetFiltered(true);
    return true;
}

void CancelarFiltros(TDataSet* Datos)
{
    if (!Datos)
        return;
    // The filters added by FiltrarPorValor are nested in one function, so they all go together;
    // the last one cannot be taken off alone. Filtering is switched off before the function is
    // removed.
    fw::dataset::MejorEsfuerzo("clearing a console's filter", [Datos] {
        Datos->SetFilter(QString());
        Datos->SetFiltered(false);
        Datos->OnFilterRecord = nullptr;
    });
}

void ExportarTexto(TDataSet* Datos)
{
    if (ModuloDatos && Datos && Datos->Active()) {
        // Hidden fields are marked again before every output, which therefore does not rely on
        // PrepararRejilla having run on this dataset.
        fw::consultasUsuario::MarcarCamposOcultos(*Datos);
        ModuloDatos->ExportarRegistros(Datos, nullptr, QStringLiteral("SQL.TXT"), QString());
    }
}

void ImportarTexto(TDataSet* Datos)
{
    // Uses the same file name as ExportarTexto.
    if (ModuloDatos && Datos && Datos->Active())
        ModuloDatos->ImportarRegistros(Datos, nullptr, QStringLiteral("SQL.TXT"), QString());
}

void ExportarExcel(TDataSet* Datos, const QString& NombreFichero)
{
    if (!ModuloDatos || !Datos || !Datos->Active())
        return;
    // A row still being edited is not exported; the user is told to finish it first and no
    // workbook is begun.
    if (Datos->State() != fw::dataset::TDataSetState::dsBrowse) {
        MensajeInformacion(QStringLiteral("Debe finalizar la edición o grabación del registro antes de exportar"));
        return;
    }
    fw::consultasUsuario::MarcarCamposOcultos(*Datos);
    ModuloDatos->ExportarRegistrosAExcel(Datos, nullptr, NombreFichero, QString());
}

void Imprimir(TDataSet* Datos, const QString& Titulo, const QFont& Fuente, bool Apaisado)
{
    if (!Datos || !Datos->Active())
        return;
    // The listing lives on the stack and only borrows the dataset. That works because a preview
    // holds the call until its window is closed.
    TfGENELPRO listado;
    fw::consultasUsuario::MarcarCamposOcultos(*Datos);
    listado.DataSet = Datos;
    listado.Titulo = Titulo;
    listado.TieneWordWrap = true;
    listado.ColumnasConTotales = QStringLiteral("Todas");
    listado.Apaisado = Apaisado;
    listado.LBFont = Fuente;
    QString r;
    // Only the answer "SI" opens the preview; any other goes straight to the printer.
    MensajeConfirmacion(QStringLiteral("¿Desea realizar una visualización previa?"), QStringLiteral("NO"), r);
    if (r == QLatin1String("SI"))
        listado.Previsualizar();
    else
        listado.Imprimir();
}

} // namespace fw::salidasConsultas
