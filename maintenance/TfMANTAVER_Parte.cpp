// Breakdown notices: the corrective operation work report generated from a
// notice, the printed notice document, and how the notice forms open other
// programs.
#include "maintenance/TfMANTAVER.h"

#include "data/FalloSentencia.h"
#include "data/TModuloDatos.h"
#include "data/TZRBTable.h"
#include "helpers/Mensajes.h"
#include "helpers/Numeros.h"
#include "helpers/TextosComunes.h"
#include "maintenance/CalculoMantenimiento.h"
#include "maintenance/TMDMantenimiento.h"
#include "platform/format/Regional.h"
#include "platform/widgets/TDBEdit.h"

#include <QScopeGuard>

namespace tfMantAverParte {

const QString kPreguntaGenerar = QStringLiteral("¿Está seguro de generar un Parte de Operación Correctiva?");
const QString kPedirOperario = QStringLiteral("Introduzca el Código de Operario al que desea asignar el parte: ");
const QString kPedirFecha = QStringLiteral("Introduzca la Fecha del Parte: ");
const QString kNombreFechaParte = QStringLiteral("Fecha Parte");
const QString kPreguntaTerminada = QStringLiteral("¿Desea dar por Terminada la Avería?");
const QString kGrabarOCancelar = QStringLiteral("¡Debe grabar o cancelar la edición antes de realizar este proceso!");
// Operator 0 is the one a notice without an assigned operator proposes, and
// the only one a new firm has: the report needs a real one.
const QString kSinOperario = QStringLiteral("¡No se ha indicado el operario! El parte debe asignarse a un operario; "
                                            "los operarios se dan de alta en \"Maestro de Operarios\" (menú Tablas).");
const QString kCRLF = QStringLiteral("\r\n");
// How many numbers a report tries when other users take them meanwhile.
constexpr int kIntentosNumeroParte = 10;

// A value of the record text as the report will hold it: single quotes
// are dropped and a double quote stands for a single one.
QString ValorRegistroParte(const QString& Valor)
{
    QString v = Valor;
    v.remove(QLatin1Char('\''));
    v.replace(QLatin1Char('"'), QLatin1Char('\''));
    return v;
}

QString LineaParte(const QString& Campo, const QString& Valor)
{
    return Campo + QLatin1Char('=') + ValorRegistroParte(Valor) + kCRLF;
}

} // namespace tfMantAverParte

QWidget* AbrirProgramaAveria(const QString& Clase, const QString& NombreForm, const QString& Titulo,
                             const QString& Opciones)
{
    if (!ModuloDatos || !ModuloDatos->AccesoProgramaAutorizado(TModuloDatos::CodigoUsuarioActual(), Titulo, QString()))
        return nullptr;
    if (!TModuloDatos::ClaseFormularioRegistrada(Clase)) {
        MensajeAviso(QStringLiteral("La opción «") + Titulo + QStringLiteral("» no está disponible todavía."));
        return nullptr;
    }
    QWidget* form = nullptr;
    ModuloDatos->LlamarPrograma(Clase, form, NombreForm, Opciones);
    return form;
}

// ------------------------------------------------------------ printing

void TfMANTAVER::pbImprimir_AvisoAveriaClick(QObject*)
{
    Proteger([this] {
        // The listing opens on this one notice, pending or finished, and
        // stays open for the user to print it.
        TPreseleccionDocumentoAveria& p = PreseleccionDocumentoAveria();
        // The listing takes it as it is created; whether it opened or not (no
        // right, not in this build, a failure) nothing stays for a later one.
        const auto limpiar = qScopeGuard([&p] { p = TPreseleccionDocumentoAveria(); });
        p.DesdeNumeroAveriaInicial = EditNumeroAveria->text();
        p.HastaNumeroAveriaInicial = EditNumeroAveria->text();
        p.DesdeEquipoInicial = EditCodigoEquipo->text();
        p.HastaEquipoInicial = EditCodigoEquipo->text();
        p.DesdeFechaInicial = TextoAFechaHoraDef(EditFecha->text());
        p.HastaFechaInicial = p.DesdeFechaInicial;
        p.ImpresionDirecta = false;
        AbrirProgramaAveria(QStringLiteral("TfMANTLDAV"), QStringLiteral("fMANTLDAV"), TituloDocumentoAveria(),
                            QStringLiteral("Create"));
    });
}

// ------------------------------------------------------------ corrective report

void TfMANTAVER::pbGenerar_ParteTrabajoAveriaClick(QObject*)
{
    Proteger([this] { GenerarParteTrabajoAveria(); });
}

void TfMANTAVER::GenerarParteTrabajoAveria()
{
    if (!ModuloDatos)
        return;
    Table1->UpdateRecord();
    if (Table1->State() == fw::dataset::TDataSetState::dsInsert && !Table1->Modified()) {
        // The blank notice that entry went on with after a save holds
        // nothing of the user's: the report is for the notice just saved.
        Table1->Cancel();
    } else if (Table1->State() == fw::dataset::TDataSetState::dsEdit
               || Table1->State() == fw::dataset::TDataSetState::dsInsert) {
        MensajeAviso(tfMantAverParte::kGrabarOCancelar);
        return;
    }
    if (TModuloDatos::EsTablaVacia(Table1))
        return;
    const int numeroAveria = Table1->FieldByName(QStringLiteral("NumeroAveria"))->AsInteger();
    const QString equipo = Table1->FieldByName(QStringLiteral("CodigoEquipo"))->AsString();
    const QString descripcion = Table1->FieldByName(QStringLiteral("Descripcion"))->AsString();

    // The user confirms.
    QString respuesta;
    MensajeConfirmacion(tfMantAverParte::kPreguntaGenerar, QStringLiteral("NO"), respuesta);
    if (respuesta != QLatin1String("SI"))
        return;

    // The operator, proposed from the notice; nothing (the box cancelled)
    // ends quietly, operator 0 says where operators are made.
    QString operario = Table1->FieldByName(QStringLiteral("OperarioAsignado"))->DisplayText();
    MensajePedirDato(tfMantAverParte::kPedirOperario, operario);
    operario = operario.trimmed();
    if (operario.isEmpty())
        return;
    bool esNumero = false;
    const int codigoOperario = operario.toInt(&esNumero);
    if (esNumero && codigoOperario == 0) {
        MensajeAviso(tfMantAverParte::kSinOperario);
        return;
    }
    if (!esNumero
        || !ModuloDatos->ExisteRegistroSinTabla(QStringLiteral("OPERARIO"), QString::number(codigoOperario),
                                                QString())) {
        MensajeAviso(TextoNoExisteOperario());
        return;
    }

    // The date of the report, proposed as today.
    QString textoFecha = fw::FechaRegional(TMDMantenimiento::Hoy().date());
    MensajePedirDato(tfMantAverParte::kPedirFecha, textoFecha);
    if (textoFecha.trimmed().isEmpty() || !ValidarFecha(textoFecha, tfMantAverParte::kNombreFechaParte))
        return;
    const QDate fechaParte = TextoAFechaHoraDef(textoFecha).date();

    // The unit of the equipment's plan (the greatest in text order);
    // none when it has no plan or it cannot be read.
    QString unidad = ModuloDatos->EjecutarSentenciaSQLParametros(
        QStringLiteral("SELECT MAX(UnidadPeriodicidad) FROM PMEQUIPO WHERE CodigoEquipo = ?"),
        QStringLiteral("Database"), QStringLiteral("Silenciosa"), {equipo});
    if (EsFalloSentenciaSQL(unidad))
        unidad.clear();
    unidad = unidad.trimmed();

    // The point of realisation, proposed from this notice's last
    // repair (its corrective reports: a plan operation of the same number
    // has nothing to do with it).
    QString punto;
    if (MDMantenimiento)
        punto = fw::NumeroGeneralRegional(
            MDMantenimiento->PuntoUltimaRealizacion(equipo, numeroAveria, unidad, mantenimiento::kCorrectivo));
    MensajePedirDato(QStringLiteral("Introduzca el punto de realización en ") + unidad + QStringLiteral(":"), punto);
    if (punto.trimmed().isEmpty())
        punto = QStringLiteral("0");

    // The report, without its number, which the insert gives.
    const QString resto =
        tfMantAverParte::LineaParte(QStringLiteral("Fecha"), fechaParte.toString(QStringLiteral("yyyy-MM-dd")))
        + tfMantAverParte::LineaParte(QStringLiteral("NumeroOperacion"), QString::number(numeroAveria))
        + tfMantAverParte::LineaParte(QStringLiteral("CodigoEquipo"), equipo)
        + tfMantAverParte::LineaParte(QStringLiteral("DescripcionOperacion"),
                                      QStringLiteral("Reparar averia: ") + descripcion.left(24))
        + tfMantAverParte::LineaParte(QStringLiteral("UnidadMedida"), unidad)
        + tfMantAverParte::LineaParte(QStringLiteral("PuntoRealizacion"), punto.trimmed())
        + tfMantAverParte::LineaParte(QStringLiteral("TipoOperacion"), QStringLiteral("Interna"))
        + tfMantAverParte::LineaParte(QStringLiteral("CodigoRealizador"), QString::number(codigoOperario))
        + tfMantAverParte::LineaParte(QStringLiteral("TipoMantenimiento"), mantenimiento::kCorrectivo);
    int numeroParte = 0;
    if (!InsertarParteCorrectivo(resto, numeroParte))
        return; // the statement service has said why

    // Whether the work is finished.
    MensajeConfirmacion(tfMantAverParte::kPreguntaTerminada, QStringLiteral("NO"), respuesta);
    if (respuesta != QLatin1String("SI") || !MDMantenimiento)
        return;
    MDMantenimiento->AsignaEstadoAveria(numeroAveria);
    // The notice on screen shows the state now stored.
    Table1->Refresh();
}

bool TfMANTAVER::InsertarParteCorrectivo(const QString& ListaSinNumero, int& NumeroParte)
{
    for (int intento = 1;; ++intento) {
        const int numero = ModuloDatos->ContadorLinea(QStringLiteral("PMPARTEO"), 1);
        const QString lista = QStringLiteral("PMPARTEO") + tfMantAverParte::kCRLF
                              + tfMantAverParte::LineaParte(QStringLiteral("NumeroParte"), QString::number(numero))
                              + ListaSinNumero;
        const bool ultimo = intento >= tfMantAverParte::kIntentosNumeroParte;
        if (ModuloDatos->InsertSQL(lista, QString(), ultimo ? QString() : QStringLiteral("Silenciosa"))) {
            NumeroParte = numero;
            return true;
        }
        if (ultimo)
            return false;
        // Another user took the number meanwhile: the next one is tried.
        if (ModuloDatos->ExisteRegistroSinTabla(QStringLiteral("PMPARTEO"), QString::number(numero), QString()))
            continue;
        // Any other failure is told by the statement service as it
        // happens again.
        if (!ModuloDatos->InsertSQL(lista, QString(), QString()))
            return false;
        NumeroParte = numero;
        return true;
    }
}
