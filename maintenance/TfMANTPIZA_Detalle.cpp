// The maintenance board: the detail of a cell in words, and the forms the
// board opens for the row's equipment or the cell's notice. Every form is
// opened after the rights check under the title of its main-menu item, as
// the menu itself checks it, so that the board opens nothing the menu
// would refuse.
#include "maintenance/TfMANTPIZA.h"

#include "data/FalloSentencia.h"
#include "data/TModuloDatos.h"
#include "data/TZRBDBGrid.h"
#include "data/TZRBTable.h"
#include "helpers/Mensajes.h"
#include "helpers/Numeros.h"
#include "maintenance/CalculoMantenimiento.h"
#include "maintenance/PantallasMantenimiento.h"
#include "maintenance/TMDMantenimiento.h"
#include "maintenance/TfMANTAVER.h"
#include "platform/dataset/Field.h"
#include "platform/format/Regional.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QTextCursor>
#include <memory>

namespace tfMantPizaDetalle {

// One value read for the detail: the text of the first column of the first
// row; Fallo takes the SQL service's error text when the statement failed.
QString ValorDetallePizarra(const QString& SentenciaSQL, const QVariantList& Valores, QString& Fallo)
{
    // Without a ModuloDatos no statement runs and the result starts as an empty string.
    QString r = ModuloDatos ? ModuloDatos->EjecutarSentenciaSQLParametros(SentenciaSQL, QStringLiteral("Database"),
                                                                          QStringLiteral("Silenciosa"), Valores)
                            : QString();
    if (EsFalloSentenciaSQL(r)) {
        // The first error wins: DetalleCelda passes the same Fallo through four reads in a row,
        // and a later failure must not overwrite the text of the earlier one.
        if (Fallo.isEmpty())
            Fallo = r.trimmed();
        return QString();
    }
    // Trailing line breaks go before the cut below, which only knows the pair "\r\n": a result
    // "12\n" would otherwise keep its line feed.
    while (r.endsWith(u'\n') || r.endsWith(u'\r'))
        r.chop(1);
    return r.section(QStringLiteral("\r\n"), 0, 0);
}

QString NumeroDetallePizarra(double Valor)
{
    return fw::NumeroGeneralRegional(Valor);
}

} // namespace tfMantPizaDetalle

// Reads the current record of the board table. The handlers below use the empty result as their
// one test for "no row", so the guard on a closed or empty table has to come before the field is
// read.
QString TfMANTPIZA::EquipoFila() const
{
    if (!TablaPizarra->Active() || TablaPizarra->IsEmpty())
        return QString();
    return TablaPizarra->FieldByName(QStringLiteral("CodigoEquipo"))->AsString();
}

QString TfMANTPIZA::TipoFila() const
{
    if (!TablaPizarra->Active() || TablaPizarra->IsEmpty())
        return QString();
    return TablaPizarra->FieldByName(QStringLiteral("TipoMantenimiento"))->AsString();
}

// ------------------------------------------------------------ the detail

void TfMANTPIZA::DBGrid1CellClick(QObject*)
{
    Proteger([this] {
        const fw::dataset::TField* campo = DBGrid1->CampoDeColumna(DBGrid1->currentIndex().column());
        // Only the period columns have a detail. A click on another column leaves the memo and
        // LaAveria as they were.
        if (campo && campo->FieldName().startsWith(QLatin1String("Periodo"), Qt::CaseInsensitive))
            DetalleCelda();
    });
}

// Turns the marks of the current cell into lines of text: three heading lines (equipment,
// description, period), then one line per recognised mark. It also sets LaAveria, on which
// pbAccederA4_AvisoAveriaClick depends.
void TfMANTPIZA::DetalleCelda()
{
    // Cleared before the early exits, so that an empty cell shows an empty memo and not the detail
    // of the cell before it.
    MemoDetalle->clear();
    const fw::dataset::TField* campo = DBGrid1->CampoDeColumna(DBGrid1->currentIndex().column());
    if (!campo || EquipoFila().isEmpty())
        return;
    const QString texto = campo->AsString();
    if (texto.isEmpty())
        return;
    // "Periodo" has seven letters, so the rest of the field name is the column number: "Periodo12"
    // gives 12. A rest that is not a number gives 0.
    const int columna = campo->FieldName().mid(7).toInt();
    const QString codigo = EquipoFila();
    const QString tipo = TipoFila();
    QStringList lineas{QStringLiteral("C.Equipo..........: ") + codigo,
                       QStringLiteral("Descripción.......: ")
                           + TablaPizarra->FieldByName(QStringLiteral("DescripcionEquipo"))->AsString(),
                       pizarra::LineaPeriodoDetalle(columna, FechaEdit(EditDesdeFecha), TipoPeriodo(), fColumnas)};

    // Owns a module made just for this call, and only when MDMantenimiento is null and a
    // preventive "P" mark needs it. Later marks reuse it through md, and it is destroyed on
    // leaving the method.
    std::unique_ptr<TMDMantenimiento> propio;
    TMDMantenimiento* md = MDMantenimiento;
    // Reset only after the exits above: an empty cell keeps the notice shown before, while a cell
    // with contents but no notice mark clears it.
    LaAveria.clear();
    const QList<pizarra::TMarcaCelda> marcas = pizarra::MarcasCelda(texto);
    for (qsizetype k = 0; k < marcas.size(); ++k) {
        const QString& letra = marcas.at(k).Letra;
        const QString& numero = marcas.at(k).Numero;
        const qlonglong n = numero.toLongLong();
        QString fallo;
        QString linea;
        // The row's type decides which marks count: planned operations only in preventive rows,
        // notices only in corrective ones, work reports in both.
        if (tipo == mantenimiento::kPreventivo && letra == pizarra::kMarcaPrevista) {
            if (!md) {
                propio = std::make_unique<TMDMantenimiento>();
                md = propio.get();
            }
            // Common tail of the four statements below; its leading blanks separate it from the
            // column name. Each column is read on its own because ValorDetallePizarra returns a
            // single value. The order in clave must follow the two placeholders.
            const QString desde = QStringLiteral("    FROM PMEQUIPO   WHERE CodigoEquipo = ?  AND NumeroOperacion = ?");
            const QVariantList clave{codigo, n};
            const QString operacion =
                tfMantPizaDetalle::ValorDetallePizarra(QStringLiteral("SELECT CodigoOperacion") + desde, clave, fallo);
            const QString descripcion =
                tfMantPizaDetalle::ValorDetallePizarra(QStringLiteral("SELECT Descripcion") + desde, clave, fallo);
            const QString unidad = tfMantPizaDetalle::ValorDetallePizarra(
                QStringLiteral("SELECT UnidadPeriodicidad") + desde, clave, fallo);
            const QString periodicidad =
                tfMantPizaDetalle::ValorDetallePizarra(QStringLiteral("SELECT Periodicidad") + desde, clave, fallo);
            // If one of the four reads failed, the module's calculations are skipped and the error
            // text becomes the line.
            if (fallo.isEmpty()) {
                const int operacionPlan = int(n);
                // The task number is the mark's position among all marks of the cell, not among
                // the tasks: a "P" mark after two "R" marks is shown as "Tarea Preventiva 3".
                linea =
                    QStringLiteral("Tarea Preventiva ") + QString::number(k + 1) + QStringLiteral(": ") + numero + u'-'
                    + operacion + u'-' + descripcion + QStringLiteral(" Cada: ") + periodicidad + u' ' + unidad
                    + QStringLiteral(". ") + QStringLiteral(" Última vez: ")
                    + fw::FechaRegional(md->FechaUltimaRealizacion(codigo, operacionPlan).date())
                    + QStringLiteral(" con: ")
                    + tfMantPizaDetalle::NumeroDetallePizarra(md->PuntoUltimaRealizacion(codigo, operacionPlan, unidad))
                    + u' ' + unidad + QStringLiteral(" y lleva: ")
                    + tfMantPizaDetalle::NumeroDetallePizarra(
                        md->AcumuladoUsoEquipo(codigo, unidad, TMDMantenimiento::Hoy(), 999999999))
                    + u' ' + unidad + QStringLiteral(" de uso acumulado");
            }
        } else if (letra == pizarra::kMarcaParte) {
            const QString descripcion = tfMantPizaDetalle::ValorDetallePizarra(
                QStringLiteral("SELECT DescripcionOperacion FROM PMPARTEO WHERE NumeroParte = ?"), {n}, fallo);
            linea = QStringLiteral("Parte Trabajo.....: ") + numero + u'-' + descripcion;
        } else if (tipo == mantenimiento::kCorrectivo && letra == pizarra::kMarcaAveria) {
            const QString descripcion = tfMantPizaDetalle::ValorDetallePizarra(
                QStringLiteral("SELECT Descripcion FROM AVERIA WHERE NumeroAveria = ?"), {n}, fallo);
            linea = QStringLiteral("Avería. ..........: ") + numero + u'-' + descripcion;
            // Each notice mark overwrites the one before, so with notices 15 and 18 in a cell the
            // button opens 18. It is set even when the description could not be read.
            LaAveria = numero;
        } else {
            // Skips the append below, so that a mark which does not fit the row's type adds no
            // blank line.
            continue;
        }
        // A failed read costs only its own line; the remaining marks are still described.
        lineas << (fallo.isEmpty() ? linea : fallo);
    }
    MemoDetalle->setPlainText(lineas.join(u'\n'));
    MemoDetalle->moveCursor(QTextCursor::Start);
}

// Any other type, including the empty one of a board without rows, opens nothing. The corrective
// branch works from LaAveria, not from the row, so it relies on the cell's detail having been
// shown.
void TfMANTPIZA::DBGrid1DblClick(QObject*)
{
    const QString tipo = TipoFila();
    if (tipo == mantenimiento::kPreventivo)
        pbAccederA_PlanMantenimientoClick(pbAccederA_PlanMantenimiento);
    else if (tipo == mantenimiento::kCorrectivo)
        pbAccederA4_AvisoAveriaClick(pbAccederA4_AvisoAveria);
}

// ------------------------------------------------------------ other forms

QWidget* TfMANTPIZA::AbrirPrograma(const QString& Clase, const QString& NombreForm, const QString& Titulo,
                                   const QString& Opciones)
{
    // The board opens other programs as the notice forms do.
    return AbrirProgramaAveria(Clase, NombreForm, Titulo, Opciones);
}

void TfMANTPIZA::FiltrarPorEquipo(QWidget* Form)
{
    // A form without a data set named "Table1" stays open unfiltered.
    auto* consulta = qobject_cast<fw::dataset::TDataSet*>(fw::ui::BuscarHijo(Form, QStringLiteral("Table1")));
    if (!consulta)
        return;
    QString codigo;
    // VariantASQL puts the code into the form in which it can stand in the filter text.
    VariantASQL(EquipoFila(), QString(), codigo);
    consulta->SetFilter(QStringLiteral("CodigoEquipo = ") + codigo);
    consulta->SetFiltered(true);
}

void TfMANTPIZA::pbAccederA_PlanMantenimientoClick(QObject*)
{
    Proteger([this] {
        const QString codigo = EquipoFila();
        if (codigo.isEmpty())
            return;
        QWidget* form = AbrirPrograma(QStringLiteral("TfMANTPMAN"), QStringLiteral("fMANTPMAN"), TituloPlan());
        if (!form)
            return;
        // The plan's own way of being shown one equipment: its code, the
        // exit of the code, then the preselection.
        auto* edit = qobject_cast<QLineEdit*>(fw::ui::BuscarHijo(form, QStringLiteral("EditCodigoEquipo")));
        // Setting the text from code does not count as leaving the edit, hence the exit handler is
        // called by name next.
        if (edit)
            edit->setText(codigo);
        fw::ui::InvocarMetodo(form, QStringLiteral("EditCodigoEquipoExit"), edit);
        fw::ui::InvocarMetodo(form, QStringLiteral("pbPreseleccionDatosClick"), form);
    });
}

void TfMANTPIZA::pbAccederA2_PartesOperacionesClick(QObject*)
{
    Proteger([this] {
        // Checked before opening, since FiltrarPorEquipo reads the row again and would otherwise
        // filter by an empty code.
        if (EquipoFila().isEmpty())
            return;
        if (QWidget* form =
                AbrirPrograma(QStringLiteral("TfMANTPAOP"), QStringLiteral("fMANTPAOP"), TituloPartesOperaciones()))
            FiltrarPorEquipo(form);
    });
}

void TfMANTPIZA::pbAccederA3_PartesUsoClick(QObject*)
{
    Proteger([this] {
        if (EquipoFila().isEmpty())
            return;
        if (QWidget* form = AbrirPrograma(QStringLiteral("TfMANTPAUS"), QStringLiteral("fMANTPAUS"), TituloPartesUso()))
            FiltrarPorEquipo(form);
    });
}

void TfMANTPIZA::pbAccederA4_AvisoAveriaClick(QObject*)
{
    Proteger([this] {
        // LaAveria is filled only by DetalleCelda, so this is also the answer when no cell with a
        // notice has been clicked yet.
        if (LaAveria.isEmpty()) {
            MensajeAviso(QStringLiteral("No existe averia"));
            return;
        }
        pantallasMantenimiento::AbrirAvisoAveriaNumero(LaAveria.toLongLong());
    });
}

void TfMANTPIZA::pbImprimir_PizarraMantenimientoClick(QObject*)
{
    Proteger([this] {
        // A reference to the shared preselection, not a copy: the listing reads the same object.
        TPreseleccionListadoPizarra& p = PreseleccionListadoPizarra();
        // The listing takes it as it is created; whether it opened or not (no
        // right, not in this build, a failure) nothing stays for a later one.
        const auto limpiar = qScopeGuard([&p] { p = TPreseleccionListadoPizarra(); });
        // Filled before AbrirPrograma, because the listing reads these values during its creation.
        // They are taken from the edits as they stand at the click.
        p.DesdeEquipoInicial = EditDesdeEquipo->text();
        p.HastaEquipoInicial = EditHastaEquipo->text();
        p.DesdeFechaInicial = FechaEdit(EditDesdeFecha);
        p.GruposAnalisisInicial = GruposAnalisisSeleccionados;
        AbrirPrograma(QStringLiteral("TfMANTLPIZ"), QStringLiteral("fMANTLPIZ"), TituloListado(),
                      QStringLiteral("Create"));
    });
}
