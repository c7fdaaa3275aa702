// The report designer: the window, a report's loading and saving, the
// statement and its view, the validation and the tool bar's buttons.
#include "tools/TfGENECINF.h"

#include "common/services/Aspecto.h"
#include "common/services/TfGENEINIC.h"
#include "data/ContextoDatos.h"
#include "data/FalloSentencia.h"
#include "data/PuertaPantallas.h"
#include "data/TModuloDatos.h"
#include "data/TZRBDatabase.h"
#include "data/TZRBQuery.h"
#include "data/TZRBTable.h"
#include "helpers/Mensajes.h"
#include "helpers/Textos.h"
#include "platform/db/DbConnection.h"
#include "platform/format/Windows1252.h"
#include "tools/ConsultasUsuario.h"
#include "tools/EleccionesInformes.h"
#include "tools/TfGENEUINF.h"

#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSaveFile>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextBrowser>
#include <QToolButton>
#include <QVBoxLayout>

namespace geneCinf {

using fw::informes::TipoInformes;

// Shared by the checks in GuardarInforme, pbNuevoClick and pbImportarClick, so the limit quoted to
// the user comes from the same constant that the code compares with.
const QString kLimiteNombre = QStringLiteral("¡El nombre del informe no puede tener más de %1 caracteres!")
                                  .arg(fw::informes::LongitudMaximaNombre);
// Shown after the authorised users or the containing applications have been changed, here or in
// other reports.
const QString kReabrirCinf = QStringLiteral("Recuerde que los cambios realizados no serán efectivos hasta que las "
                                            "aplicaciones de los usuarios afectados sean cerradas y abiertas de nuevo");

QString UsuarioCinf()
{
    return TModuloDatos::CodigoUsuarioActual();
}

// The statements of one change, in one transaction: all or none.
bool EnTransaccionCinf(const QList<std::pair<QString, QVariantList>>& Sentencias, QString& Motivo)
{
    // Motivo is written on failure only; on success the caller's string stays as it was. A missing
    // connection is reported like any other failure, so callers need one check.
    fw::db::TDbConnection* c = fw::consultasUsuario::ConexionEmpresa();
    if (!c) {
        Motivo = QStringLiteral("no hay conexión con la empresa");
        return false;
    }
    if (!c->BeginTransaction()) {
        Motivo = c->LastError().Text;
        return false;
    }
    // The statements run in list order, and callers depend on it: GuardarInforme puts its DELETE
    // before the INSERT of the same name. An empty list commits an empty transaction and returns
    // true.
    for (const auto& [sql, valores] : Sentencias) {
        const fw::db::TDbResult r = c->Exec(sql, valores);
        if (!r.Ok()) {
            // The reason is copied before the rollback, and the first failing statement ends the
            // loop, so Motivo describes the cause and not a later consequence.
            Motivo = r.Error.Text;
            c->Rollback();
            return false;
        }
    }
    if (!c->Commit()) {
        // LastError is read before Rollback, because the rollback is another operation on the same
        // connection and could replace the error text.
        Motivo = c->LastError().Text;
        c->Rollback();
        return false;
    }
    return true;
}

QString PrimeroCinf(const QList<QVariantList>& Filas)
{
    // No rows, an empty row and a NULL value all come out as an empty string. Callers that test
    // isEmpty() therefore cannot tell a missing row from an empty column.
    return Filas.isEmpty() || Filas.first().isEmpty() ? QString() : Filas.first().first().toString();
}

QToolButton* BotonCinf(QWidget* Padre, QLayout* Caja, const QString& Nombre, const QString& Texto, const QString& Pista)
{
    // Padre owns the button; Caja only places it. The object name matters beyond looks:
    // CrearComponentes finds two of the buttons again by it.
    auto* b = new QToolButton(Padre);
    b->setObjectName(Nombre);
    b->setText(Texto);
    b->setToolTip(Pista);
    Caja->addWidget(b);
    return b;
}

} // namespace geneCinf

using namespace geneCinf;

TfGENECINF::TfGENECINF(QWidget* Parent) : fw::ui::TForm(Parent)
{
    setObjectName(QStringLiteral("fGENECINF"));
    SetCaption(QStringLiteral("Configuración de Informes Personalizados"));
    resize(953, 570);
    PixelesPorMilimetro = TfGENEINIC::ScaleValue(3);
    // The components must exist before the lines below, which enable two of the buttons and fill
    // the lists through member pointers that are null until this call.
    CrearComponentes();
    // Users and menus belong to configurators.
    const bool configurador =
        ModuloDatos && ModuloDatos->EsUsuarioConfigurador(UsuarioCinf(), QStringLiteral("Silencio"));
    // Without ModuloDatos the user counts as not being a configurator, so both buttons stay
    // disabled.
    pbUsuarios_RestringirAUsuarios->setEnabled(configurador);
    pbConfigurar_PersonalizarMenu->setEnabled(configurador);
    // The window opens on the report whose name sorts first. The null name asks LeerColumna for no
    // name condition; with no reports stored the result is empty and CargarInforme leaves a blank
    // designer.
    CargarInforme(LeerColumna(QStringLiteral("MIN(Descripcion)"), QString()));
}

TfGENECINF::~TfGENECINF() = default;

void TfGENECINF::CrearComponentes()
{
    auto* raiz = new QVBoxLayout(this);
    auto* barra = new QHBoxLayout;
    raiz->addLayout(barra);
    const struct {
        const char* Nombre;
        const char* Texto;
        const char* Pista;
    } botones[] = {
        {"pbNuevo", "Nuevo", "Crear un Nuevo Informe en Blanco"},
        {"pbGuardar", "Guardar", "Guardar el Informe actual"},
        {"pbGuardar2_Como", "Guardar como...", "Guardar el Informe actual como..."},
        {"pbEliminar", "Eliminar", "Eliminar el Informe actual"},
        {"pbValidar_Informe", "Validar Informe", "Validar el Informe actual"},
        {"pbUsuarios_RestringirAUsuarios", "Usuarios", "Restringir el Acceso al Informe a determinados Usuarios"},
        {"pbConfigurar_PersonalizarMenu", "Menús", "Personalizar el Informe en un Menú de Aplicación"},
        {"pbCopiar_Configuracion", "Copiar",
         "Copiar la configuración de Usuarios y Aplicaciones de este informe a "
         "otros informes"},
        {"pbCopiar2_AOtrasEmpresas", "Empresas", "Copiar el informe a otras empresas"},
        {"pbAjustar_Pantalla", "Ajustar", "Ajustar el área visible a la pantalla"},
        {"pbImportar", "Importar", "Importar los datos desde un fichero de texto (ASCII)"},
        {"pbExportar", "Exportar", "Exportar los datos a un fichero de texto (ASCII)"},
        {"pbImprimir", "Imprimir", "Imprimir el Informe Actual"},
    };
    // The handler's name is the button's name plus "Click": pbNuevo is connected to pbNuevoClick.
    // A new entry in the table needs an invokable method of exactly that name in the class.
    for (const auto& b : botones)
        ConectarBoton(
            BotonCinf(this, barra, QLatin1String(b.Nombre), QString::fromUtf8(b.Texto), QString::fromUtf8(b.Pista)),
            QLatin1String(b.Nombre) + QStringLiteral("Click"));
    barra->addStretch();
    ConectarBoton(BotonCinf(this, barra, QStringLiteral("pbSalir"), QStringLiteral("&Salir"), QString()),
                  QStringLiteral("pbSalirClick"));
    // The loop keeps no pointers, so the two buttons that the constructor enables or disables are
    // looked up by object name. This has to come after the loop that creates them.
    pbUsuarios_RestringirAUsuarios = findChild<QToolButton*>(QStringLiteral("pbUsuarios_RestringirAUsuarios"));
    pbConfigurar_PersonalizarMenu = findChild<QToolButton*>(QStringLiteral("pbConfigurar_PersonalizarMenu"));

    auto* nombre = new QHBoxLayout;
    raiz->addLayout(nombre);
    nombre->addWidget(new QLabel(QStringLiteral("Nombre Informe"), this));
    ConectarBoton(BotonCinf(this, nombre, QStringLiteral("pbBuscar"), QStringLiteral("..."),
                            QStringLiteral("Buscar un Informe Existente")),
                  QStringLiteral("BuscarDatosDBEdit"));
    edNombreInforme = new QLineEdit(this);
    edNombreInforme->setObjectName(QStringLiteral("edNombreInforme"));
    // Read-only because the text serves as the key of the FILTRO row when saving, comparing and
    // deleting. It changes through CargarInforme, not by typing.
    edNombreInforme->setReadOnly(true);
    nombre->addWidget(edNombreInforme, 1);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // The designer's lists and the format controls are created by these two calls, so both must
    // have run before a report is loaded or emptied.
    PageControl1->addTab(CrearPaginaConfiguracion(), QStringLiteral("Configuración"));
    PageControl1->addTab(CrearPaginaFormato(), QStringLiteral("Formato"));
    raiz->addWidget(PageControl1, 3);

    raiz->addWidget(new QLabel(QStringLiteral("Sentencia SQL"), this));
    WebBrowser1 = new QTextBrowser(this);
    WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
    raiz->addWidget(WebBrowser1, 1);
    MemoSentenciaSQL = new QPlainTextEdit(this);
    MemoSentenciaSQL->setObjectName(QStringLiteral("MemoSentenciaSQL"));
    MemoSentenciaSQL->setReadOnly(true);
    // The memo stays hidden and holds the plain statement; what the user sees is the HTML version
    // in WebBrowser1.
    MemoSentenciaSQL->hide();
}

QWidget* TfGENECINF::CrearPaginaConfiguracion()
{
    auto* pagina = new QWidget(this);
    auto* rejilla = new QGridLayout(pagina);
    // The table holds the address of each member pointer, so the loop can create a list and store
    // it in the right member. Its order is also the order on the grid.
    const struct {
        QListWidget** Lista;
        const char* Nombre;
        const char* Titulo;
        const char* Clausula;
    } listas[] = {{&LBTablas, "LBTablas", "Tablas", "(FROM)"},
                  {&LBColumnas, "LBColumnas", "Columnas", "(SELECT)"},
                  {&LBRestricciones, "LBRestricciones", "Restricciones", "(WHERE)"},
                  {&LBOrdenacion, "LBOrdenacion", "Ordenación", "(ORDER BY)"},
                  {&LBVinculos, "LBVinculos", "Vínculos", "(JOIN..ON)"},
                  {&LBGrupos, "LBGrupos", "Grupos", "(Datos Cabecera)"},
                  {&LBSumatorios, "LBSumatorios", "Sumatorios", ""}};
    int i = 0;
    for (const auto& l : listas) {
        auto* caja = new QVBoxLayout;
        auto* cabecera = new QHBoxLayout;
        cabecera->addWidget(
            new QLabel(QStringLiteral("<b><font color=\"navy\">%1</font></b> <font color=\"gray\">%2</font>")
                           .arg(QString::fromUtf8(l.Titulo), QLatin1String(l.Clausula)),
                       pagina));
        cabecera->addStretch();
        const QString nombre = QLatin1String(l.Nombre);
        // The seven lists share four handlers, so the list's name is made part of the button's
        // name: "pbSubir_" and "LBTablas" give pbSubir_LBTablas. Renaming a list also renames its
        // four buttons.
        for (const auto& [prefijo, texto, pista, manejador] :
             {std::tuple{"pbSubir_", "▲", "Subir el elemento de la lista seleccionado", "pbSubirLBClick"},
              std::tuple{"pbBajar_", "▼", "Bajar el elemento de la lista seleccionado", "pbBajarLBClick"},
              std::tuple{"pbEliminar_", "-", "Eliminar elementos de la lista", "pbEliminarLBClick"},
              std::tuple{"pbAgregar_", "+", "Agregar elementos a la lista", "pbAgregarLBClick"}})
            ConectarBoton(BotonCinf(pagina, cabecera, QLatin1String(prefijo) + nombre, QString::fromUtf8(texto),
                                    QString::fromUtf8(pista)),
                          QLatin1String(manejador));
        caja->addLayout(cabecera);
        *l.Lista = new QListWidget(pagina);
        (*l.Lista)->setObjectName(nombre);
        caja->addWidget(*l.Lista);
        // Four lists to a row: the fifth (i = 4) goes to row 1, column 0, and the seventh (i = 6)
        // to row 1, column 2.
        rejilla->addLayout(caja, i / 4, i % 4);
        ++i;
    }
    connect(LBColumnas, &QListWidget::itemDoubleClicked, this, [this] { LBColumnasDblClick(); });
    connect(LBOrdenacion, &QListWidget::itemDoubleClicked, this, [this] { LBOrdenacionDblClick(); });
    // Called after the loop, when the seven list pointers have been set.
    PrepararListas();
    return pagina;
}

QListWidget* TfGENECINF::Lista(const QString& Nombre) const
{
    // Searches by the object name set in CrearPaginaConfiguracion; the result is nullptr when no
    // list has that name.
    return findChild<QListWidget*>(Nombre);
}

QStringList TfGENECINF::Items(const QListWidget* Lista)
{
    // The texts keep the order of the rows. That order is part of the report: ValidarInforme
    // compares order items and groups by position.
    QStringList r;
    for (int i = 0; i < Lista->count(); ++i)
        r << Lista->item(i)->text();
    return r;
}

void TfGENECINF::AgregarItem(QListWidget* Lista, const QString& Item, bool Seleccionar)
{
    Lista->addItem(Item);
    // The new item is the last row because addItem appends, so count() - 1 selects it.
    if (Seleccionar)
        Lista->setCurrentRow(Lista->count() - 1);
}

// ---- The report ----

QString TfGENECINF::LeerColumna(const QString& Columna, const QString& Nombre) const
{
    // Without a data module the answer is the same as for a missing row: an empty string.
    if (!ModuloDatos)
        return QString();
    // Columna is one of this window's own (a field or MIN of one).
    const QString sql = QStringLiteral("SELECT ") + Columna + QStringLiteral(" FROM FILTRO WHERE NombreTabla = ?")
                        + (Nombre.isNull() ? QString() : QStringLiteral(" AND Descripcion = ?"));
    // The values follow the order of the question marks: the kind first, then the name. The name
    // is added under the same isNull() test that added its condition, so the number of values
    // matches the placeholders. An empty but non-null name still counts as a name and is searched
    // for.
    QVariantList valores{TipoInformes};
    if (!Nombre.isNull())
        valores << Nombre;
    return PrimeroCinf(ModuloDatos->FilasSentencia(sql, valores, QStringLiteral("Open,Silencio")));
}

bool TfGENECINF::ExisteInforme(const QString& Nombre) const
{
    // Reads the name back through the name itself: an empty answer means that there is no such
    // row.
    return !LeerColumna(QStringLiteral("Descripcion"), Nombre).isEmpty();
}

fw::informes::TDefinicionInforme TfGENECINF::Definicion() const
{
    // A snapshot of the designer's current state, saved or not. The stored definition and the SQL
    // statement are both produced from it, so they describe the same report. A new property of a
    // report has to be copied here, in CargarInforme and in VaciarInforme.
    fw::informes::TDefinicionInforme d;
    d.Tablas = Items(LBTablas);
    d.Columnas = Items(LBColumnas);
    d.Restricciones = Items(LBRestricciones);
    d.Ordenacion = Items(LBOrdenacion);
    d.Vinculos = Items(LBVinculos);
    d.Grupos = Items(LBGrupos);
    d.Sumatorios = Items(LBSumatorios);
    d.FormatoColumnas = TextoFormatoColumnas();
    d.Opciones = TextoOpciones();
    d.UsuariosAutorizados = UsuariosAutorizados;
    d.AplicacionesContenedoras = AplicacionesContenedoras;
    return d;
}

QString TfGENECINF::TextoInstrucciones() const
{
    // This text goes into the Instrucciones column, and CargarInforme turns it back into lists
    // with LeerDefinicion.
    return fw::informes::TextoDefinicion(Definicion());
}

void TfGENECINF::VaciarInforme()
{
    // The report's name and SentenciaSQL are left alone; CargarInforme sets the name before this
    // call and refreshes the statement after it.
    for (QListWidget* l : {LBTablas, LBColumnas, LBRestricciones, LBOrdenacion, LBVinculos, LBGrupos, LBSumatorios})
        l->clear();
    UsuariosAutorizados.clear();
    AplicacionesContenedoras.clear();
    // A blank report starts with the columnar format, one column and three memo lines for the card
    // format.
    AplicarOpciones(QStringLiteral("FormatoColumnar,"));
    NumeroColumnasFicha->setValue(1);
    NumeroLineasMemoFicha->setValue(3);
    SGFormatoColumnas->setColumnCount(0);
}

void TfGENECINF::CargarInforme(const QString& Nombre)
{
    edNombreInforme->setText(Nombre);
    // The previous report has to go first: addItems appends, so without this the two reports'
    // lists would be mixed.
    VaciarInforme();
    // An empty name means that no report is open, and the designer is left blank. A name that is
    // not stored yet reads as an empty definition, which is what pbNuevoClick relies on.
    if (!Nombre.isEmpty()) {
        const QString instrucciones = LeerColumna(QStringLiteral("Instrucciones"), Nombre);
        const fw::informes::TDefinicionInforme d = fw::informes::LeerDefinicion(instrucciones);
        LBTablas->addItems(d.Tablas);
        LBColumnas->addItems(d.Columnas);
        LBRestricciones->addItems(d.Restricciones);
        LBOrdenacion->addItems(d.Ordenacion);
        LBVinculos->addItems(d.Vinculos);
        LBGrupos->addItems(d.Grupos);
        LBSumatorios->addItems(d.Sumatorios);
        AplicarOpciones(d.Opciones);
        AplicarFormatoColumnas(d.Columnas, d.FormatoColumnas, d.Opciones);
        UsuariosAutorizados = d.UsuariosAutorizados;
        AplicacionesContenedoras = d.AplicacionesContenedoras;
    }
    // The statement is built from the lists just filled; the stored Filtro is not loaded. If the
    // two differ, InformeModificado reports the report as modified right after loading.
    ActualizarSentenciaSQL(QString());
    FormatoClick();
}

bool TfGENECINF::InformeModificado()
{
    const QString nombre = edNombreInforme->text();
    // A report without a row counts as modified, since nothing of it has been saved.
    if (!ExisteInforme(nombre))
        return true;
    // The comparison is exact, character by character. It uses SentenciaSQL and not the memo's
    // text, because the memo gives its line breaks back as plain LF and a statement with CR LF
    // would then differ from the stored one.
    return LeerColumna(QStringLiteral("Filtro"), nombre) != SentenciaSQL
           || LeerColumna(QStringLiteral("Instrucciones"), nombre) != TextoInstrucciones();
}

bool TfGENECINF::GuardarInforme(const QString& Nombre, const QString& Opciones)
{
    // The name comes from the parameter and not from edNombreInforme, so that pbGuardar2_ComoClick
    // can save the open design under another name.
    if (Nombre.size() > fw::informes::LongitudMaximaNombre) {
        MensajeAviso(kLimiteNombre);
        return false;
    }
    // pbNuevoClick passes "Nuevo" to skip the validation, because a report that is still blank has
    // no statement worth testing.
    if (!Opciones.contains(QLatin1String("Nuevo"))) {
        // "Silenciosa" suppresses the result messages, but not the question about the order of the
        // groups. If the user accepts that correction, LBOrdenacion and SentenciaSQL change here,
        // before they are saved below.
        const QString resultado = ValidarInforme(QStringLiteral("Silenciosa"));
        if (resultado.startsWith(QLatin1String("Error"))) {
            QString r;
            MensajeConfirmacion(QStringLiteral("El informe contiene errores. ¿Desea continuar con la grabación?"),
                                QStringLiteral("NO"), r);
            if (r == QLatin1String("NO"))
                return false;
        }
    }
    // The stored row is replaced as a whole or kept as it was.
    QString motivo;
    // Deleting no rows is not an error, so the same pair of statements serves a new name and an
    // existing one. The values are read now, after the validation, and so include its correction.
    if (!EnTransaccionCinf(
            {{QStringLiteral("DELETE FROM FILTRO WHERE NombreTabla = ? AND Descripcion = ?"), {TipoInformes, Nombre}},
             {QStringLiteral("INSERT INTO FILTRO (NombreTabla, Descripcion, Filtro, Instrucciones) "
                             "VALUES (?, ?, ?, ?)"),
              {TipoInformes, Nombre, SentenciaSQL, TextoInstrucciones()}}},
            motivo)) {
        MensajeAviso(QStringLiteral("¡No ha sido posible grabar el registro!. Motivo: ") + motivo);
        return false;
    }
    return true;
}

// ---- The statement ----

QString TfGENECINF::ConstruirSentenciaSQL() const
{
    return fw::informes::ConstruirSentenciaSQL(Definicion());
}

void TfGENECINF::ActualizarSentenciaSQL(const QString& Opciones)
{
    const QString sentencia = ConstruirSentenciaSQL();
    // An unchanged statement leaves the memo, the view and the column grid untouched. "Forzado"
    // goes through the refresh even when the text is the same.
    if (sentencia == SentenciaSQL && !Opciones.contains(QLatin1String("Forzado")))
        return;
    // The member is the reference copy: saving, comparing and validating read it, so it must be
    // set together with the two views.
    SentenciaSQL = sentencia;
    MemoSentenciaSQL->setPlainText(sentencia);
    WebBrowser1->setHtml(fw::informes::SentenciaSQLEnHTML(sentencia));
    ReconstruirGridColumnas();
}

QString TfGENECINF::ValidarInforme(const QString& Opciones)
{
    // The order must begin with the groups, or the listing's group headers
    // would repeat.
    const QStringList orden = Items(LBOrdenacion), grupos = Items(LBGrupos);
    // Fewer order items than groups is already an anomaly. Starting from it also protects the loop
    // below, which would otherwise read orden.at(i) past the end.
    bool anomalo = orden.size() < grupos.size();
    // Only the text before the first space is compared, so an order item "T.A DESC" matches the
    // group "T.A". Order items beyond the number of groups are free.
    for (int i = 0; !anomalo && i < grupos.size(); ++i)
        anomalo = orden.at(i).section(QLatin1Char(' '), 0, 0) != grupos.at(i).section(QLatin1Char(' '), 0, 0);
    if (anomalo) {
        QString r;
        MensajeConfirmacion(QStringLiteral("La secuencia de Ordenación deberia ser idéntica a la de los Grupos en sus "
                                           "primeros elementos. ¿Desea corregir esta anomalía?"),
                            QStringLiteral("NO"), r);
        if (r != QLatin1String("NO")) {
            // Groups go first, followed by the old order without the repeated items. Groups A, B
            // with order B, C, A give A, B, B, C, A; i = 0 removes the last A, i = 1 the second B,
            // and A, B, C remains.
            QStringList nueva = grupos + orden;
            for (int i = 0; i < nueva.size(); ++i) {
                const QString base = nueva.at(i).section(QStringLiteral(" AS "), 0, 0);
                // Searching from the end down to i + 1 keeps the earlier copy, the one in group
                // position. The loop stops after one removal, so at most one later copy goes for
                // each element.
                for (int j = nueva.size() - 1; j > i; --j)
                    if (nueva.at(j).section(QStringLiteral(" AS "), 0, 0) == base) {
                        nueva.removeAt(j);
                        break;
                    }
            }
            LBOrdenacion->clear();
            LBOrdenacion->addItems(nueva);
            // SentenciaSQL must reflect the corrected order before the test run below reads it.
            ActualizarSentenciaSQL(QStringLiteral("Forzado"));
        }
    }

    // A test run of one row, with neutral values bound for the variables,
    // in a transaction that cannot write.
    QString resultado;
    // A working copy: line ends become spaces so that the words on both sides stay apart, while
    // SentenciaSQL keeps its CR LF for saving and comparing.
    QString texto = SentenciaSQL;
    texto.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    fw::db::TDbConnection* c = fw::consultasUsuario::ConexionEmpresa();
    if (!ModuloDatos || !c) {
        resultado = QStringLiteral("Error. No hay conexión con la empresa");
    } else {
        TZRBQuery query(this);
        query.SetConexionDirecta(c);
        query.SoloLectura = true;
        // The limit is written in the syntax of the connection's dialect and joined to the end of
        // the statement, which is trimmed first.
        query.SetSQLText(texto.trimmed() + c->Dialect().LimitClause(1));
        QStringList valores;
        // One value is added for each parameter, even for an empty entry, because the values are
        // joined with "|" and matched by position. Entries beginning with #, & and any other
        // character, in that order, give "0|1/1/1900|".
        for (const QString& entrada : LineasTexto(TModuloDatos::GetParametrosSentenciaSQL(texto, QString()))) {
            const QChar marca = entrada.isEmpty() ? QChar() : entrada.at(0);
            valores << (marca == u'#' ? QStringLiteral("0") : marca == u'&' ? QStringLiteral("1/1/1900") : QString());
        }
        // A failure while binding or opening arrives as an exception and becomes the result text.
        // The prefix "Error" is a contract: GuardarInforme and the display below recognise a
        // failure by it, and an empty string means success.
        try {
            ModuloDatos->AsignaParametrosQuery(&query, valores.join(QLatin1Char('|')),
                                               QStringLiteral("ListasComoParametros"));
            query.Open();
            resultado = QString();
        } catch (const std::exception& e) {
            resultado = QStringLiteral("Error. No es posible ejecutar la sentencia SQL. Motivo: ")
                        + QString::fromUtf8(e.what());
        }
    }
    if (!Opciones.contains(QLatin1String("Silenciosa"))) {
        if (resultado.left(5) == QLatin1String("Error")) {
            // The reason is escaped first and the line breaks become tags afterwards; in the
            // opposite order the <br> tags would be escaped too and shown as text.
            QString motivo = resultado.toHtmlEscaped();
            motivo.replace(QStringLiteral("\r\n"), QStringLiteral("<br>"));
            // The reason is inserted by the last arg(), so a sequence such as %1 inside a database
            // message is not taken for a placeholder.
            const QString html =
                QStringLiteral("<font face=\"Verdana\" size=\" %1\"><b>La Sentencia SQL es incorrecta</b>"
                               "<br><br><font color=\"red\">%2</font></font>")
                    .arg(TfGENEINIC::ScaleValue(2))
                    .arg(motivo);
            // When the detail window reports false, the same result is given in a plain message,
            // with the unescaped text.
            if (!PuertaPantallas().MostrarDetalle(QStringLiteral("Informe de Validación de la Sentencia SQL"), html,
                                                  QStringLiteral("Interprete=HTML\r\nFormato=550,250")))
                MensajeAviso(QStringLiteral("La Sentencia SQL es incorrecta\r\n") + resultado);
        } else {
            MensajeInformacion(QStringLiteral("El informe es correcto"));
        }
    }
    return resultado;
}

// ---- Buttons ----

bool TfGENECINF::PreguntarGuardar(const QString& Pregunta)
{
    // True means that the caller may go on and replace the open report: there was nothing to save,
    // the user declined, or the save succeeded. False means that the user wanted to save and it
    // was not done, so the caller must stop.
    if (edNombreInforme->text().isEmpty() || !InformeModificado())
        return true;
    QString r;
    MensajeConfirmacion(Pregunta, QStringLiteral("NO"), r);
    return r != QLatin1String("SI") || GuardarInforme(edNombreInforme->text(), QString());
}

void TfGENECINF::FormKeyDown(QObject*) { }

void TfGENECINF::BuscarDatosDBEdit(QObject*)
{
    if (!PreguntarGuardar(QStringLiteral("¿Desea guardar los cambios del informe actual?")))
        return;
    const std::optional<QStringList> elegido = ServiciosBusqueda().BuscarEnTabla(
        QStringLiteral("FILTRO"), 2, QStringLiteral("(NombreTabla = '") + TipoInformes + QStringLiteral("')"),
        QStringLiteral("CamposVisibles=Descripcion"));
    // The second value of the chosen row is taken as the report's name, or the first when there is
    // just one. No choice or an empty row leaves the open report in place.
    if (elegido && !elegido->isEmpty())
        CargarInforme(elegido->size() > 1 ? elegido->at(1) : elegido->first());
}

void TfGENECINF::pbNuevoClick(QObject*)
{
    if (!PreguntarGuardar(QStringLiteral("¿Desea guardar las modificaciones al informe anterior?")))
        return;
    QString nombre;
    MensajePedirDato(QStringLiteral("Introduzca el Nombre del Nuevo Informe: "), nombre);
    if (nombre.isEmpty())
        return;
    // Length and existence are checked before CargarInforme, so a rejected name leaves the current
    // design on screen.
    if (nombre.size() > fw::informes::LongitudMaximaNombre) {
        MensajeAviso(kLimiteNombre);
        return;
    }
    if (ExisteInforme(nombre)) {
        MensajeAviso(QStringLiteral("¡El nombre del informe indicado ya existe!"));
        return;
    }
    // Loading comes before saving: the name has no row yet, so this empties the designer, and the
    // save below stores a blank report instead of a copy of the previous one.
    CargarInforme(nombre);
    GuardarInforme(nombre, QStringLiteral("Nuevo"));
    PageControl1->setCurrentIndex(0);
}

void TfGENECINF::pbGuardarClick(QObject*)
{
    if (!edNombreInforme->text().isEmpty())
        GuardarInforme(edNombreInforme->text(), QString());
}

void TfGENECINF::pbGuardar2_ComoClick(QObject*)
{
    // The current name is offered as the default. Accepting it makes this an ordinary save,
    // without the question about replacing.
    QString nombre = edNombreInforme->text();
    MensajePedirDato(QStringLiteral("Introduzca el Nombre del Nuevo Informe: "), nombre);
    if (nombre.isEmpty())
        return;
    // Another stored report is replaced only when the user says so.
    if (nombre != edNombreInforme->text() && ExisteInforme(nombre)) {
        QString r;
        MensajeConfirmacion(QStringLiteral("Ya existe un informe con el nombre indicado. ¿Desea reemplazarlo?"),
                            QStringLiteral("NO"), r);
        if (r != QLatin1String("SI"))
            return;
    }
    // Loading the saved report puts the new name in edNombreInforme, so later saves go to the new
    // row and the original stays as it was last stored.
    if (GuardarInforme(nombre, QString()))
        CargarInforme(nombre);
}

void TfGENECINF::pbEliminarClick(QObject*)
{
    const QString nombre = edNombreInforme->text();
    if (nombre.isEmpty())
        return;
    QString r;
    MensajeConfirmacion(QStringLiteral("¿Está seguro de que quiere eliminar el Informe actual?"), QStringLiteral("NO"),
                        r);
    if (r != QLatin1String("SI"))
        return;
    QString motivo;
    if (!EnTransaccionCinf(
            {{QStringLiteral("DELETE FROM FILTRO WHERE NombreTabla = ? AND Descripcion = ?"), {TipoInformes, nombre}}},
            motivo))
        return;
    // The next report to show is the nearest name before the deleted one, and failing that the
    // first of those left. With A, B and C, deleting B shows A and deleting A shows B; after the
    // last one the name is empty and the designer is blank.
    QString siguiente = PrimeroCinf(ModuloDatos->FilasSentencia(
        QStringLiteral("SELECT MAX(Descripcion) FROM FILTRO WHERE NombreTabla = ? AND Descripcion < ?"),
        {TipoInformes, nombre}, QStringLiteral("Open,Silencio")));
    if (siguiente.isEmpty())
        siguiente = LeerColumna(QStringLiteral("MIN(Descripcion)"), QString());
    CargarInforme(siguiente);
}

void TfGENECINF::pbValidar_InformeClick(QObject*)
{
    ValidarInforme(QString());
}

void TfGENECINF::pbUsuarios_RestringirAUsuariosClick(QObject*)
{
    const std::optional<QString> elegidos = eleccionesInformes::ElegirUsuariosAutorizados(
        UsuariosAutorizados.split(QLatin1Char(','), Qt::SkipEmptyParts), true);
    // No value means that the choice was abandoned and the list stays. An empty string is a value
    // and replaces the list.
    if (!elegidos)
        return;
    // This changes the design in memory; the open report's row gets it when the report is saved.
    UsuariosAutorizados = *elegidos;
    MensajeInformacion(kReabrirCinf);
}

void TfGENECINF::pbConfigurar_PersonalizarMenuClick(QObject*)
{
    const std::optional<QString> elegidas = eleccionesInformes::ElegirAplicacionesContenedoras(
        AplicacionesContenedoras.split(QLatin1Char(','), Qt::SkipEmptyParts));
    // As with the users, no value keeps the present applications, and a new choice waits for the
    // report to be saved.
    if (!elegidas)
        return;
    AplicacionesContenedoras = *elegidas;
    MensajeInformacion(kReabrirCinf);
}

void TfGENECINF::pbCopiar_ConfiguracionClick(QObject*)
{
    // What is copied is the window's current users and applications, including changes that have
    // not been saved in the open report.
    const QString elegidos = PuertaPantallas().SeleccionOpciones(
        QStringLiteral("Titulo=Seleccion de Informes\r\nFormato=0,0,300,0\r\nModo=Multiple\r\nOpciones=Ordenada"),
        ModuloDatos->GetFormatosPersonalizados(QString(), QString(), TipoInformes));
    if (elegidos.isEmpty())
        return;
    QString r;
    MensajeConfirmacion(
        QStringLiteral("¿Está seguro de querer copiar la configuración de usuarios y aplicaciones a los "
                       "informes indicados?"),
        QStringLiteral("NO"), r);
    if (r != QLatin1String("SI"))
        return;
    // Every chosen report changes, or none.
    QList<std::pair<QString, QVariantList>> cambios;
    for (const QString& nombre : LineasTexto(elegidos)) {
        // The stored definition is read and two of its keys are set, so the target report's lists
        // and format are kept. Filtro is not updated, as its statement is not being changed.
        QString instrucciones = LeerColumna(QStringLiteral("Instrucciones"), nombre);
        instrucciones =
            fw::informes::AsignarClave(instrucciones, QStringLiteral("UsuariosAutorizados"), UsuariosAutorizados);
        instrucciones = fw::informes::AsignarClave(instrucciones, QStringLiteral("AplicacionesContenedoras"),
                                                   AplicacionesContenedoras);
        // The updates are collected here and run together after the loop; nothing is written while
        // the definitions are still being read.
        cambios.append({QStringLiteral("UPDATE FILTRO SET Instrucciones = ? WHERE NombreTabla = ? AND Descripcion = ?"),
                        {instrucciones, TipoInformes, nombre}});
    }
    QString motivo;
    if (!EnTransaccionCinf(cambios, motivo)) {
        MensajeAviso(QStringLiteral("¡No ha sido posible grabar el registro!. Motivo: ") + motivo);
        return;
    }
    MensajeInformacion(kReabrirCinf);
}

void TfGENECINF::pbCopiar2_AOtrasEmpresasClick(QObject*)
{
    QString r;
    MensajeConfirmacion(
        QStringLiteral("Esta opción copiará el registro actual en la empresa destino. ¿Desea continuar?"),
        QStringLiteral("NO"), r);
    if (r != QLatin1String("SI") || edNombreInforme->text().isEmpty())
        return;
    // The copy is made from the stored row, so changes in the designer that have not been saved
    // are not part of it.
    TZRBTable tabla(this);
    tabla.SetConnection(ContextoDatos()->Database());
    tabla.SetTableName(QStringLiteral("FILTRO"));
    if (!PuertaPantallas().AperturaTablaOK(&tabla))
        return;
    // The filter is text and cannot carry bound values, so both are quoted by the dialect; a name
    // with an apostrophe would otherwise break the condition. The kind and the name together limit
    // the copy to the open report.
    tabla.SetFilter(QStringLiteral("NombreTabla = ") + fw::db::TDialect::QuoteText(TipoInformes)
                    + QStringLiteral(" AND Descripcion = ") + fw::db::TDialect::QuoteText(edNombreInforme->text()));
    tabla.SetFiltered(true);
    ServiciosBusqueda().CopiarRegistrosAOtrasEmpresas(&tabla, QStringLiteral("SinPreguntar"));
    tabla.Close();
}

void TfGENECINF::pbExportarClick(QObject*)
{
    QString r;
    MensajeConfirmacion(
        QStringLiteral("Se guadarán los datos del registro actual previamente. ¿Desea continuar en cualquier caso?"),
        QStringLiteral("NO"), r);
    // Saving is a condition for exporting, because Filtro and Instrucciones are read back from the
    // row below and must match what is on screen.
    if (r != QLatin1String("SI") || !GuardarInforme(edNombreInforme->text(), QString()))
        return;
    QString archivo = QStringLiteral("INFORME.TXT");
    int filtro = 1;
    if (!PuertaPantallas().DialogoGuardarArchivo(this, QStringLiteral("Exportar a un Archivo de Texto"),
                                                 QStringLiteral("Archivos de Texto (*.TXT);;Todos los Archivos (*.*)"),
                                                 archivo, filtro))
        return;
    const QString nombre = edNombreInforme->text();
    QByteArray bytes;
    // The file has one "column=value" line for each column, with the names that pbImportarClick
    // looks up. Columns with an empty value are left out.
    for (const auto& [columna, valor] :
         {std::pair{QStringLiteral("NombreTabla"), TipoInformes}, std::pair{QStringLiteral("Descripcion"), nombre},
          std::pair{QStringLiteral("Filtro"), LeerColumna(QStringLiteral("Filtro"), nombre)},
          std::pair{QStringLiteral("Instrucciones"), LeerColumna(QStringLiteral("Instrucciones"), nombre)}}) {
        if (valor.isEmpty())
            continue;
        QString v = valor;
        // A line end inside a value would cut its line in two, so it is written as a middle dot:
        // "SELECT A", CR LF, "FROM B" becomes "SELECT A·FROM B". pbImportarClick reverses this.
        v.replace(QStringLiteral("\r\n"), QStringLiteral("·"));
        bytes += fw::CodificarWindows1252Sustituyendo(columna + QLatin1Char('=') + v) + "\r\n";
    }
    // QSaveFile writes to a temporary file and replaces the target on commit(), so an existing
    // file survives a failed export. The write is also compared with the full size to catch a
    // partial one.
    QSaveFile f(archivo);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        MensajeAviso(QStringLiteral("¡Imposible crear el fichero ASCII!. Motivo: ") + f.errorString());
}

void TfGENECINF::pbImportarClick(QObject*)
{
    QString r;
    MensajeConfirmacion(QStringLiteral("¿Desea guadar los datos del registro actual previamente?"),
                        QStringLiteral("NO"), r);
    if (r == QLatin1String("SI") && !edNombreInforme->text().isEmpty())
        GuardarInforme(edNombreInforme->text(), QString());
    QString archivo = QStringLiteral("INFORME.TXT");
    if (!PuertaPantallas().DialogoAbrirArchivo(this, QStringLiteral("Importar desde un Archivo de Texto"),
                                               QStringLiteral("Archivos de Texto (*.TXT);;Todos los Archivos (*.*)"),
                                               archivo))
        return;
    QFile f(archivo);
    if (!f.open(QIODevice::ReadOnly)) {
        MensajeAviso(QStringLiteral("¡Imposible abrir el fichero!. Motivo: ") + f.errorString());
        return;
    }
    // The same code page as in pbExportarClick; the middle dot that stands for a line end depends
    // on both sides agreeing.
    const QString texto = fw::DecodificarWindows1252(f.readAll());
    // Reads one key of the file and restores the line ends that the export turned into middle
    // dots.
    auto valor = [&](const QString& Clave) {
        return fw::informes::ValorClave(texto, Clave).replace(QStringLiteral("·"), QStringLiteral("\r\n"));
    };
    // The name in the file is only a proposal; the user can change it, and an empty answer
    // abandons the import.
    QString nombre = valor(QStringLiteral("Descripcion"));
    MensajePedirDato(QStringLiteral("Introduzca un nuevo nombre para el Informe:"), nombre);
    if (nombre.isEmpty())
        return;
    if (nombre.size() > fw::informes::LongitudMaximaNombre) {
        MensajeAviso(kLimiteNombre);
        return;
    }
    // The statement is built again from the imported definition: a file's
    // SQL is never taken as it comes.
    const QString instrucciones = valor(QStringLiteral("Instrucciones"));
    const QString filtro = fw::informes::ConstruirSentenciaSQL(fw::informes::LeerDefinicion(instrucciones));
    QString motivo;
    // A plain INSERT: unlike GuardarInforme, nothing is deleted first, so an import does not
    // replace a stored report.
    if (!EnTransaccionCinf({{QStringLiteral("INSERT INTO FILTRO (NombreTabla, Descripcion, Filtro, Instrucciones) "
                                            "VALUES (?, ?, ?, ?)"),
                             {TipoInformes, nombre, filtro, instrucciones}}},
                           motivo)) {
        MensajeAviso(QStringLiteral("¡No ha sido posible grabar el registro!. Motivo: ") + motivo);
        return;
    }
    CargarInforme(nombre);
}

void TfGENECINF::pbImprimirClick(QObject*)
{
    const QString nombre = edNombreInforme->text();
    if (nombre.isEmpty())
        return;
    // The report window receives just the name, not the design, so the stored row has to be up to
    // date before it opens. Declining the save, or a save that fails, cancels the printing.
    if (InformeModificado()) {
        QString r;
        MensajeConfirmacion(QStringLiteral("El informe debe ser guardado antes de imprimir. ¿Desea continuar?"),
                            QStringLiteral("NO"), r);
        if (r != QLatin1String("SI") || !GuardarInforme(nombre, QString()))
            return;
    }
    TfGENEUINF::AbrirInforme(nombre);
}

void TfGENECINF::pbAjustar_PantallaClick(QObject*)
{
    SetFormDimensionStd(this, QStringLiteral("Fit"));
}

void TfGENECINF::pbSalirClick(QObject*)
{
    // With no name there is no open report to save, so the question is skipped and the window
    // closes directly.
    if (!edNombreInforme->text().isEmpty() && InformeModificado()) {
        QString r;
        MensajeConfirmacion(QStringLiteral("El informe ha sido modificado. ¿Desea guardarlo antes de salir?"),
                            QStringLiteral("NO"), r);
        if (r == QLatin1String("SI"))
            GuardarInforme(edNombreInforme->text(), QString());
    }
    close();
}
