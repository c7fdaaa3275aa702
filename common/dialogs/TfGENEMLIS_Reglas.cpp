// What the list dialog does with the values of its rows: calculation rules,
// existence in connected tables, the from-to checks, totals, restoring the
// rows shown at opening and the filters of its pop-up menu.
#include "common/dialogs/TfGENEMLIS.h"

#include "common/services/RutinasRejillas.h"
#include "common/services/TfGENEINIC.h"
#include "data/PuertaPantallas.h"
#include "data/TModuloDatos.h"
#include "data/TZRBDBGrid.h"
#include "data/TZRBTable.h"
#include "helpers/Expresiones.h"
#include "helpers/Mensajes.h"
#include "helpers/Numeros.h"
#include "helpers/Textos.h"
#include "platform/dataset/Abort.h"
#include "platform/format/Regional.h"
#include "platform/widgets/ManejoExcepciones.h"
#include "platform/widgets/TCursorEspera.h"

#include <QAction>
#include <QLabel>
#include <QRegularExpression>

using fw::dataset::TDataSet;
using fw::dataset::TDataSetState;
using fw::dataset::TField;

namespace tfGeneMlisReglas {

const QString kCRLF = QStringLiteral("\r\n");
// Primary key of the temporary table. Its value counts from 1, while the lists that describe the
// rows count from 0, so a lookup by line subtracts one.
const QString kLinea = QStringLiteral("GENEMLISLinea");

// One part of a delimited text, counted from 0. An index past the end gives an empty text, so
// callers can ask for optional parts without counting them first.
QString Parte(const QString& Texto, int Indice, QChar Separador)
{
    return Texto.section(Separador, Indice, Indice);
}

// Accepts a null dataset, which counts as not being edited.
bool EnEdicion(const TDataSet* Ds)
{
    return Ds && (Ds->State() == TDataSetState::dsEdit || Ds->State() == TDataSetState::dsInsert);
}

// The dialog's own texts show a blank after each abbreviated word
// ("ValorDesde" as "V. Desde").
QString Abreviado(const QString& Nombre)
{
    QString r;
    AbreviarNombre(Nombre, 1, r);
    return r.replace(u'.', QStringLiteral(". "));
}

// A number as the user writes it, or as a calculation writes it ("." or
// ","): false when the text is no number.
bool LeerOperando(const QString& Texto, double& Valor)
{
    QString t = Texto.trimmed();
    // Both marks become the regional decimal separator, so "1.5" and "1,5" read as the same
    // number. A point is therefore never taken as a thousands mark here.
    t.replace(u'.', fw::AjustesRegionales().SeparadorDecimal);
    t.replace(u',', fw::AjustesRegionales().SeparadorDecimal);
    long double v = 0;
    if (!fw::LeerNumeroRegional(t, v))
        return false;
    Valor = double(v);
    return true;
}

} // namespace tfGeneMlisReglas

// ------------------------------------------------------------ checks

bool TfGENEMLIS::ValidarCampoActual(const QString& NombreCampo)
{
    using namespace tfGeneMlisReglas;
    // Outside an edit there is nothing to check, and true lets the caller leave the column.
    if (!EnEdicion(Temporal))
        return true;
    TField* actual = NombreCampo.isEmpty() ? CampoActual() : Temporal->FindField(NombreCampo);
    if (!actual)
        return true;
    const QString nombre = actual->FieldName();
    bool resultado = true;

    // Calculation rules whose source is the column being left.
    for (const QString& regla : std::as_const(ListaReglasCalculo)) {
        // A rule such as "Precio:Total->Precio*Cantidad" runs only when the column being checked
        // is the text before the colon, here Precio. Letter case does not matter. Matching rules
        // run in list order, so a later expression sees what an earlier rule has just written.
        if (Parte(regla, 0, u':').compare(nombre, Qt::CaseInsensitive) != 0)
            continue;
        QString cuerpo = regla.section(u':', 1);
        // Parte splits on a single character, so the arrow is cut down to ">":
        // "Total->Precio*Cantidad" gives the target Total and the expression Precio*Cantidad.
        cuerpo.replace(QStringLiteral("->"), QStringLiteral(">"));
        TField* destino = Temporal->FindField(Parte(cuerpo, 0, u'>').trimmed());
        const QString expresion = Parte(cuerpo, 1, u'>').trimmed();
        if (!destino)
            continue;
        try {
            // Copiar hands over the value itself, so it also serves for fields that are not
            // numbers. Any other expression is calculated and stored as a number.
            if (expresion == QLatin1String("Copiar"))
                destino->SetValue(actual->Value());
            else
                destino->SetAsFloat(EvaluarExpresionLista(expresion));
        } catch (const std::exception&) {
            // A value the target refuses is dropped.
        }
    }

    // Connected tables: a value must name an existing record.
    for (const QString& entrada : std::as_const(ListaTablasConexion)) {
        // In "Table>Field>?" the second part picks the entries of this column and the first names
        // the table to search.
        if (Parte(entrada, 1, u'>').compare(nombre, Qt::CaseInsensitive) != 0)
            continue;
        const QString texto = actual->Text();
        // An empty value passes: the check is for wrong keys, not for missing ones.
        if (texto.isEmpty() || !ModuloDatos)
            continue;
        // The loop goes on after a failure, so a field listed with two tables can give two
        // notices.
        if (!ModuloDatos->ExisteRegistroSinTabla(Parte(entrada, 0, u'>'), texto, QStringLiteral("ClaveParcial"))) {
            MensajeAviso(QStringLiteral("¡No existe el registro!"));
            resultado = false;
        }
    }

    // The from-to check waits until the connected tables agree, which spares the user a second
    // notice about the same value.
    if (resultado && ModoDesdeHasta())
        resultado = ValidarDesdeHasta(actual);
    return resultado;
}

// Checks one bound of a from-to row. The type does not come from the column, which is shared by
// all rows, but from the definition item of the row's line. Columns other than ValorDesde and
// ValorHasta pass.
bool TfGENEMLIS::ValidarDesdeHasta(TField* Campo)
{
    using namespace tfGeneMlisReglas;
    const QString nombreColumna = Campo->FieldName();
    const bool esDesde = nombreColumna.compare(QLatin1String("ValorDesde"), Qt::CaseInsensitive) == 0;
    const bool esHasta = nombreColumna.compare(QLatin1String("ValorHasta"), Qt::CaseInsensitive) == 0;
    TField* desde = Temporal->FindField(QStringLiteral("ValorDesde"));
    TField* hasta = Temporal->FindField(QStringLiteral("ValorHasta"));
    if (!desde || !hasta)
        return true;
    // A from-value typed is the to-value too, until the user says otherwise.
    if (esDesde && Temporal->State() == TDataSetState::dsEdit)
        hasta->SetAsString(desde->AsString());
    if (!esDesde && !esHasta)
        return true;

    const int linea = Temporal->FieldByName(kLinea)->AsInteger();
    const QString item = ListaCampos.value(linea - 1);
    const QString nombre = Parte(item, 0, u',').trimmed();
    const QString tipo = Parte(item, 1, u',').trimmed();
    const QString valor = Campo->AsString();
    if (tipo == QLatin1String("ftString"))
        return true;
    // Emptying either bound of a row that is not text clears both, so neither is left with a stale
    // value.
    if (valor.isEmpty()) {
        desde->Clear();
        hasta->Clear();
        return true;
    }
    const QString dato = Abreviado(nombreColumna) + u' ' + nombre;
    if (tipo == QLatin1String("ftInteger") || tipo.compare(QLatin1String("ftSmallInt"), Qt::CaseInsensitive) == 0)
        return ValidarEntero(valor, dato);
    if (tipo == QLatin1String("ftDateTime")) {
        // A date-time field whose name contains "Hora" is checked as a time. The comparison minds
        // letter case: "HoraInicio" matches and "Ahora" does not.
        if (nombre.contains(QLatin1String("Hora")))
            return ValidarHora(valor, dato);
        if (!ValidarFecha(valor, dato))
            return false;
        // The accepted date is written back in the regional form without its time, so every bound
        // looks alike however it was typed. If it can't be read here, the typed text stays.
        QDateTime fecha;
        if (fw::LeerFechaHoraRegional(valor, fecha))
            Campo->SetAsString(fw::FechaRegional(fecha.date()));
        return true;
    }
    if (tipo == QLatin1String("ftFloat") || tipo == QLatin1String("ftBCD"))
        return ValidarFloat(valor, dato);
    return true;
}

// Hands the expression on unchanged, together with one "name=value" line for each distinct operand
// that is not a number. With Precio 2.5 and Cantidad 4, "Precio*Cantidad" goes with "Precio=2.5"
// and "Cantidad=4".
double TfGENEMLIS::EvaluarExpresionLista(const QString& Expresion)
{
    using namespace tfGeneMlisReglas;
    // The operands are the texts between the operators and parentheses; a
    // field name among them takes the row's value, anything else that is no
    // number counts as 0. Names go in as whole identifiers, so a name inside
    // a longer one ("Precio" in "PrecioNeto") is left alone.
    static const QRegularExpression separadores(QStringLiteral("[-+*/#()]"));
    QStringList variables;
    QStringList vistos;
    for (const QString& bruto : Expresion.split(separadores, Qt::SkipEmptyParts)) {
        const QString operando = bruto.trimmed();
        double numero = 0;
        if (operando.isEmpty() || vistos.contains(operando) || LeerOperando(operando, numero))
            continue;
        vistos << operando;
        double valor = 0;
        // An unknown name and a null field both leave the operand at 0, so an incomplete row still
        // gives a result.
        if (TField* campo = Temporal->FindField(operando)) {
            if (!campo->IsNull())
                valor = double(campo->AsFloat());
        }
        // QString::number writes a point whatever the regional settings are, and 17 digits are
        // enough to keep a double exact.
        variables << operando + u'=' + QString::number(valor, 'g', 17);
    }
    return EvaluarExpresion(Expresion, variables.join(QLatin1Char('\n')));
}

// ------------------------------------------------------------ totals

void TfGENEMLIS::CalcularTotales()
{
    using namespace tfGeneMlisReglas;
    // isHidden tells whether the panel itself was hidden, so the totals are also worked out before
    // the dialog is on screen, when isVisible would still be false.
    if (PanelTotales->isHidden() || CamposTotalizadores.isEmpty() || !Temporal->Active())
        return;
    // Fifteen pixels a line: "Importe;Coste" has one semicolon and gets 30 for its two lines.
    PanelTotales->setFixedHeight(15 * int(CamposTotalizadores.count(u';')) + 15);
    QString textos, totales;
    // The grid would otherwise follow the cursor through one full pass per totalled field. The
    // call must stay paired with EnableControls below.
    Temporal->DisableControls();
    const QStringList partes = CamposTotalizadores.split(u';');
    for (const QString& parte : partes) {
        // An empty name ends the list, so a closing semicolon is harmless, but in "A;;B" only A is
        // totalled.
        const QString nombre = parte.trimmed();
        if (nombre.isEmpty())
            break;
        long double suma = 0;
        if (TField* campo = Temporal->FindField(nombre)) {
            for (Temporal->First(); !Temporal->Eof(); Temporal->Next()) {
                long double v = 0;
                // The value is read from its text, so a text field that holds numbers can be
                // totalled too. Nulls and texts that are no number add nothing.
                if (!campo->IsNull() && fw::LeerNumeroRegional(campo->AsString(), v))
                    suma += v;
            }
        }
        QString palabras;
        SepararPalabras(nombre, palabras);
        textos += QStringLiteral("Total ") + palabras + QStringLiteral(": ") + kCRLF;
        totales += fw::FormatearConPlantilla(suma, QStringLiteral("#,##0.00")) + QStringLiteral("       ") + kCRLF;
    }
    LBTextoTotales->setText(QString(textos).replace(kCRLF, QStringLiteral("\n")).trimmed());
    LBTotales->setText(QString(totales).replace(kCRLF, QStringLiteral("\n")).trimmed());
    Temporal->EnableControls();
    // The passes leave the cursor at the end, so the first row is made current; a caller's own
    // position is lost.
    Temporal->First();
}

// ------------------------------------------------------------ restore

void TfGENEMLIS::pbRestablecerClick(QObject*)
{
    using namespace tfGeneMlisReglas;
    // A copy, because the limits may be written into it below while DatosOriginales must stay as
    // it was at opening.
    QStringList filas = DatosOriginales;
    QString mensaje = QStringLiteral("Cargando...");
    if (ModoDesdeHasta()) {
        QString respuesta;
        // The answer chooses which values come back, not whether to reload: with anything but "SI"
        // the rows return as they were at opening.
        MensajeConfirmacion(QStringLiteral("¿Desea restablecer los datos a sus valores límite?"), QStringLiteral("NO"),
                            respuesta);
        if (respuesta == QLatin1String("SI")) {
            mensaje = QStringLiteral("Restableciendo...");
            for (int i = 0; i < filas.size(); ++i) {
                // Line number and name are kept and both bounds replaced: "3|Importe|10|20|" with
                // the limits "0|999" becomes "3|Importe|0|999|". Limits are matched by position,
                // and a row without them gets empty bounds.
                const QStringList partes = filas[i].split(u'|');
                const QString limites = ListaValoresLimite.value(i);
                filas[i] = partes.value(0) + u'|' + partes.value(1) + u'|' + Parte(limites, 0, u'|') + u'|'
                           + Parte(limites, 1, u'|') + u'|';
            }
        }
    }
    fw::ui::TCursorEspera cursor;
    MostrarMensajeProgreso(QStringLiteral("ON"), QStringLiteral("Carga de datos"), mensaje, QString());
    PermitirInsercion = true;
    fw::ui::EjecutarProtegido([&] {
        // A row still being edited is given up before the table is emptied under it.
        if (EnEdicion(Temporal))
            Temporal->Cancel();
        Temporal->EmptyTable();
        Temporal->Refresh();
    });
    fCargando = true;
    for (int i = 0; i < filas.size(); ++i) {
        MostrarMensajeProgreso(QString(), QStringLiteral("Carga de datos"),
                               mensaje + QString::number(i + 1) + u'/' + QString::number(filas.size()), QString());
        const QStringList partes = filas[i].split(u'|');
        try {
            Temporal->Append();
            for (int k = 0; k < Temporal->FieldCount(); ++k) {
                TField* campo = Temporal->Fields().at(k);
                // Read-only columns must be filled as well, so the mark is lifted for the
                // assignment. It is put back on both paths; otherwise a refused value would leave
                // the column open to editing.
                const bool soloLectura = campo->ReadOnly;
                campo->ReadOnly = false;
                try {
                    campo->SetAsString(partes.value(k));
                } catch (...) {
                    campo->ReadOnly = soloLectura;
                    throw;
                }
                campo->ReadOnly = soloLectura;
            }
            Temporal->Post();
        } catch (const std::exception&) {
            // A row the table refuses is left out.
            fw::ui::EjecutarProtegido([this] {
                // The failed row must leave its insert state before the next Append.
                if (EnEdicion(Temporal))
                    Temporal->Cancel();
            });
        }
    }
    fCargando = false;
    PermitirInsercion = false;
    fw::ui::EjecutarProtegido([this] { Temporal->First(); });
    CalcularTotales();
    MostrarMensajeProgreso(QStringLiteral("OFF"), QString(), QString(), QString());
}

// ------------------------------------------------------------ filters and the pop-up menu

void TfGENEMLIS::FiltrarRegistrosporValorClick(QObject* Sender)
{
    if (fServicios && fServicios->FiltrarRegistrosporValorClick(Sender, DBGrid1))
        CalcularTotales();
}

void TfGENEMLIS::FiltrarRegistrosporValoresDesdeHastaClick(QObject*)
{
    if (!fServicios)
        return;
    QString campo;
    // With whole rows selected no single column stands out, so the user is asked for the field.
    // Otherwise no "Campo=" option is passed.
    if (DBGrid1->selectionBehavior() == QAbstractItemView::SelectRows) {
        QString lista;
        ListaCamposDBGrid(DBGrid1, lista);
        // A list "GENEMLISLinea,Codigo,Nombre" is offered as Codigo and Nombre, one per line; the
        // line number is no field of the caller's.
        lista.replace(QStringLiteral("GENEMLISLinea,"), QString());
        lista.replace(u',', tfGeneMlisReglas::kCRLF);
        campo = fServicios->SeleccionOpciones(QStringLiteral("Titulo=Seleccione el campo") + tfGeneMlisReglas::kCRLF
                                                  + QStringLiteral("Formato=0,0,400,0"),
                                              lista);
        campo = campo.section(tfGeneMlisReglas::kCRLF, 0, 0).trimmed();
        if (campo.isEmpty())
            return;
    }
    const QString opciones = campo.isEmpty() ? QString() : QStringLiteral("Campo=") + campo;
    // The lower and the upper bound are two filters asked for in turn. The action passed as sender
    // tells them apart, and the second is asked for even when the first returns false.
    if (fServicios->FiltrarRegistrosporValorClick(FiltrarRegistrosporValorDesde, DBGrid1, opciones))
        CalcularTotales();
    if (fServicios->FiltrarRegistrosporValorClick(FiltrarRegistrosporValorHasta, DBGrid1, opciones))
        CalcularTotales();
}

void TfGENEMLIS::CancelarFiltrosClick(QObject*)
{
    fw::ui::EjecutarProtegido([this] {
        // Both filter texts are emptied as well as the switch, so turning filtering on later does
        // not bring the old conditions back.
        Temporal->SetFilter(QString());
        Temporal->SetFiltroUsuario(QString());
        Temporal->SetFiltered(false);
    });
    CalcularTotales();
}

void TfGENEMLIS::VerDetalle1Click(QObject*)
{
    TField* campo = CampoActual();
    // Only the fields defined as memo have a detail to open; on other columns the action does
    // nothing.
    if (!campo || !CamposMemo.contains(campo->FieldName(), Qt::CaseInsensitive))
        return;
    QString palabras;
    SepararPalabras(campo->FieldName(), palabras);
    const QString titulo = QStringLiteral("Detalle del campo ") + palabras;
    // When the detail window is not shown, the text appears in a plain message instead.
    if (!PuertaPantallas().MostrarDetalle(titulo, campo->AsString(), QString()))
        MensajeInformacion(campo->AsString());
}

void TfGENEMLIS::ListadoProgramable1Click(QObject*)
{
    if (ModuloDatos)
        ModuloDatos->ListadoProgramableDataSet(Temporal, objectName(), Caption());
}

void TfGENEMLIS::PopupMenu1Popup(QObject*)
{
    // Every item stays enabled.
}
