// The log-in, the rights questions the program asks (companies, programs,
// processes, tables, stored queries, categories, hidden fields) and the
// user's settings, all on USUARIO of the general database. Rights are read
// afresh at each question, so an administrator's change counts at once; a
// question whose answer cannot be read is answered with a refusal.
#include "data/SecretosCifrados.h"
#include "data/TModuloDatos.h"

#include "data/ConfiguracionPrograma.h"
#include "data/ContextoDatos.h"
#include "data/TZRBDatabase.h"
#include "data/TZRBTable.h"
#include "helpers/Mensajes.h"
#include "helpers/Sistema.h"
#include "helpers/Textos.h"
#include "platform/dataset/FallosTolerados.h"
#include "platform/db/DbConnection.h"
#include "platform/widgets/ManejoExcepciones.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QSqlRecord>

#include <openssl/evp.h>

namespace moduloDatosDerechos {

// Marks the first of the four parts of a stored hash. Changing this text would make
// EsHashClaveAcceso reject the hashes already stored, and ClaveAccesoCorrecta would then compare
// them as passwords kept in the clear.
const QString kPrefijoHash = QStringLiteral("pbkdf2-sha256");
const QString kAvisoUsuarioNoDefinido = QStringLiteral("¡El usuario no está definido!");
const QString kAvisoRevocado =
    QStringLiteral("¡Su derecho de acceso ha sido revocado!. Contacte con el administrador del sistema.");
const QString kAvisoClaveIncorrecta = QStringLiteral("¡La Clave de Acceso es incorrecta!");
const QString kAvisoAltaUsuario = QStringLiteral("¡Imposible dar de alta el usuario!");
const QString kAvisoGrabarConfiguracion = QStringLiteral("¡Imposible grabar la configuración del usuario!. Motivo: ");
const QString kSinAccesoPrograma = QStringLiteral("Vd. no tiene acceso al programa ");
const QString kSoloAdministrador =
    QStringLiteral("¡Es necesario ser un usuario con categoría de Administrador para realizar este proceso!");
const QString kSoloConfigurador =
    QStringLiteral("¡Es necesario ser un usuario con categoría de Configurador para realizar este proceso!");
constexpr int kMaximoIntentosClave = 3;

// The user and password handed over by SetDatosInicioSesion. They outlive the first log-in, so a
// later one in the same run can go through without asking.
struct TInicioSesion {
    QString Usuario, Clave;
};
TInicioSesion& InicioSesion()
{
    static TInicioSesion inicio;
    return inicio;
}
// Stays empty until a code is set through SetCodigoUsuarioActual; until then CodigoUsuarioActual
// falls back to the code held by the data context.
QString& CodigoUsuarioSesion()
{
    static QString codigo;
    return codigo;
}
void PedirDatoDerechos(const QString& Texto, QString& Valor)
{
    // Valor works both ways: the caller's text goes to the screen, and the answer is read back
    // from the same variable.
    PuertaPantallas().PedirDatoAcceso(Texto, Valor);
}

// The settings kept in a column of their own (of the profile's row) and
// those kept in the user's own row.
bool EsAjusteColumna(const QString& Nombre)
{
    static const QStringList columnas{QStringLiteral("ProgramasNoAccesibles"), QStringLiteral("ProgramasSoloLectura"),
                                      QStringLiteral("ProgramasActivos"), QStringLiteral("Favoritos"),
                                      QStringLiteral("Empresas")};
    return columnas.contains(Nombre, Qt::CaseInsensitive);
}
// Which row holds a setting and which column holds it are separate choices: names listed here skip
// the profile but still live in Configuracion unless EsAjusteColumna also knows them.
// ContadorAccesos has to be personal, otherwise one user's wrong passwords would count against
// everyone sharing the profile.
bool EsAjustePropio(const QString& Nombre)
{
    static const QStringList propios{QStringLiteral("IndicesBusqueda"), QStringLiteral("ContadorAccesos"),
                                     QStringLiteral("DatosBusqueda"), QStringLiteral("DatosBusquedaG")};
    return propios.contains(Nombre, Qt::CaseInsensitive);
}

// Stored values write a line break as "·".
QString ConSaltosDerechos(QString Texto)
{
    // Texto is a copy, so the caller's value stays as stored. A list kept as "1·3" becomes two
    // lines, the form that LineasTexto and ValorParametro are given.
    return Texto.replace(QChar(0x00B7), QStringLiteral("\r\n"));
}

// Opens the general database on demand. Null stands for no context, no general database or a
// failed opening, and the readers below turn it into false, which the rights questions answer with
// a refusal.
fw::db::TDbConnection* ConexionGeneralDerechos()
{
    TContextoDatos* sc = ContextoDatos();
    TZRBDatabase* general = sc ? sc->DatabaseGeneral() : nullptr;
    if (!general)
        return nullptr;
    try {
        if (!general->Connected())
            general->Open();
        return general->Conexion();
    } catch (const std::exception&) {
        return nullptr;
    }
}

// One USUARIO row by code, its columns by name in lower case. False when
// it cannot be read or does not exist.
bool LeerFilaUsuario(const QString& Codigo, QHash<QString, QString>& Fila)
{
    fw::db::TDbConnection* c = ConexionGeneralDerechos();
    if (!c)
        return false;
    auto q = c->Select(QStringLiteral("SELECT * FROM USUARIO WHERE Codigo = ? ORDER BY Codigo"), {Codigo});
    if (!q || !q->next())
        return false;
    // Fila is emptied only once a row has been found, so a failed read leaves the caller's map as
    // it was.
    const QSqlRecord r = q->record();
    Fila.clear();
    // Lower-case keys make the lookup independent of how the server spells the column names;
    // callers must therefore ask for "claveacceso" or "configuracion", since QHash compares case.
    for (int i = 0; i < r.count(); ++i)
        Fila.insert(r.fieldName(i).toLower(), q->value(i).toString());
    return true;
}

// The profile's code (the user's own when none), false when the lookup fails.
bool PerfilUsuarioDerechos(const QString& CodUsuario, QString& Perfil)
{
    fw::db::TDbConnection* c = ConexionGeneralDerechos();
    if (!c)
        return false;
    fw::db::TDbError error;
    auto q = c->Select(QStringLiteral("SELECT CodigoUsuarioPerfil FROM USUARIO WHERE Codigo = ? ORDER BY Codigo"),
                       {CodUsuario}, &error);
    if (!q)
        return false;
    // A user without a row also gets his own code and true, because only a failed query counts as
    // failure here. LeerAjusteUsuario then fails when it looks for the row itself.
    Perfil = q->next() ? q->value(0).toString() : QString();
    if (Perfil.isEmpty())
        Perfil = CodUsuario;
    return true;
}

// A setting of the user, as LeerConfiguracionUsuario reads it; false when
// the profile or the row cannot be read (the caller then refuses).
bool LeerAjusteUsuario(const QString& CodUsuario, const QString& Variable, const QString& Defecto, QString& Valor)
{
    // Set before the first return, so Valor holds the default even when the answer is false.
    Valor = Defecto;
    QString codigo = CodUsuario;
    // Personal settings skip the profile query altogether; the others are read from the profile's
    // row, so users sharing a profile share them.
    if (!EsAjustePropio(Variable) && !PerfilUsuarioDerechos(CodUsuario, codigo))
        return false;
    QHash<QString, QString> fila;
    if (!LeerFilaUsuario(codigo, fila))
        return false;
    // A column setting gives what the column holds, even if that is empty; the default applies
    // only to the settings inside Configuracion.
    if (EsAjusteColumna(Variable)) {
        Valor = ConSaltosDerechos(fila.value(Variable.toLower()));
        return true;
    }
    // The remaining settings share the Configuracion text as name and value entries. An empty
    // value counts as absent and leaves the default in place.
    QString v;
    ValorParametro(Variable, ConSaltosDerechos(fila.value(QStringLiteral("configuracion"))), v);
    if (!v.isEmpty())
        Valor = v;
    return true;
}

// Compares whole entries regardless of case: "ventas" matches "Ventas" but not "Ventas anuales".
bool EnListaDerechos(const QString& Texto, const QStringList& Lista)
{
    return Lista.contains(Texto, Qt::CaseInsensitive);
}

// The program map of the working folder: a title that names a group of
// programs ("Title=ProgramA,ProgramB").
QString GrupoDelMapa(const QString& Titulo)
{
    // The file is read again at each call. A missing file gives an empty group, and
    // TipoAccesoPrograma then treats the title as a single program.
    QFile f(ConfiguracionPrograma().RutaArchivo(QStringLiteral("TalvenERP.MAP")));
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    QString valor;
    ValorParametro(Titulo, QString::fromUtf8(f.readAll()), valor);
    return valor;
}

// The account of the system the program runs as: under Windows
// authentication it is the user's identity, so it never comes from the
// environment, which the caller sets at will.
QString UsuarioSistemaDerechos()
{
    return UsuarioSistemaOperativo();
}

// The module's USUARIO table, open on the general connection.
bool AbrirTablaUsuarios(TModuloDatos& Modulo)
{
    TZRBTable* t = Modulo.Usuario;
    if (t->Active())
        return true;
    // The general database is assigned only when the table has no connection yet, so one already
    // set is kept.
    if (!t->Connection() && ContextoDatos())
        t->SetConnection(ContextoDatos()->DatabaseGeneral());
    return Modulo.AbrirEIniciarTablaOK(t);
}

// The category of a USUARIO row, moving the module's table onto it.
QString CategoriaUsuario(TModuloDatos& Modulo, const QString& Codigo)
{
    try {
        // Callers must not count on the table's position afterwards. An unknown code or an
        // exception gives an empty category, which equals neither Administrador nor Configurador.
        if (AbrirTablaUsuarios(Modulo) && Modulo.Usuario->FindKey({Codigo}))
            return Modulo.Usuario->FieldByName(QStringLiteral("Categoria"))->AsString();
    } catch (const std::exception& e) {
        fw::ui::MostrarExcepcion(e);
    }
    return QString();
}

bool IgualesTiempoConstante(const QByteArray& A, const QByteArray& B)
{
    if (A.size() != B.size())
        return false;
    // Gathers the differing bits of all the bytes instead of stopping at the first difference, so
    // the time taken does not tell how many leading bytes agree. For "AB" against "AC" the XORs
    // are 0 and 1, the result is 1 and the values differ.
    unsigned char diferencia = 0;
    for (qsizetype i = 0; i < A.size(); ++i)
        diferencia |= static_cast<unsigned char>(A[i] ^ B[i]);
    return diferencia == 0;
}

// PBKDF2 with HMAC-SHA-256 through OpenSSL: the very bytes QPasswordDigestor
// gives, in a fifth of its time (the log-in waits for one at every start).
// An empty result when the derivation cannot be made matches no stored hash.
QByteArray DerivarClavePbkdf2(const QByteArray& Clave, const QByteArray& Sal, int Iteraciones, qsizetype Longitud)
{
    // The buffer is sized first because OpenSSL writes exactly that many bytes into it; Longitud
    // thus decides the length of the derived key.
    QByteArray clave(Longitud, '\0');
    if (PKCS5_PBKDF2_HMAC(Clave.constData(), static_cast<int>(Clave.size()),
                          reinterpret_cast<const unsigned char*>(Sal.constData()), static_cast<int>(Sal.size()),
                          Iteraciones, EVP_sha256(), static_cast<int>(clave.size()),
                          reinterpret_cast<unsigned char*>(clave.data()))
        != 1)
        return QByteArray();
    return clave;
}

// Every connection opened from the log-in on announces the program and its
// user to the server ("TalvenERP_<executable>|<user>", the name the common
// services give their connections), which is how the connected users are
// listed (GetNombreUsuariosRed).
void AnunciarUsuarioConexionesDerechos(const QString& Codigo)
{
    QString programa;
    // Only the part before the bar is kept, so a change of user replaces the name instead of
    // adding another: "TalvenERP_x|ANA" gives "TalvenERP_x", and then "TalvenERP_x|LUIS".
    if (TContextoDatos* sc = ContextoDatos())
        if (TZRBDatabase* db = sc->Database())
            programa = db->ParamValue(QStringLiteral("APPLICATION NAME")).section(u'|', 0, 0);
    if (programa.isEmpty())
        programa = QStringLiteral("TalvenERP_") + QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    // The current server settings are fetched, changed in this one field and put back, which
    // leaves the rest of them as they were.
    fw::db::TDbServerConfig servidor = TZRBDatabase::ConfiguracionServidor();
    servidor.ApplicationName = programa + u'|' + Codigo;
    TZRBDatabase::SetConfiguracionServidor(servidor);
}

} // namespace moduloDatosDerechos

using namespace moduloDatosDerechos;

// ---- Passwords ----

QString TModuloDatos::HashClaveAcceso(const QString& Clave)
{
    // A new random salt each time gives the same password a different text at every call. Two
    // stored values therefore cannot be compared with each other; a password is checked through
    // ClaveAccesoCorrecta.
    QByteArray sal(16, '\0');
    QRandomGenerator::system()->generate(sal.begin(), sal.end());
    const QByteArray hash = DerivarClavePbkdf2(Clave.toUtf8(), sal, IteracionesClaveAcceso, 32);
    // The format is prefix$iterations$salt$hash. Base64 has no "$", so splitting gives exactly
    // four parts. The 16 salt bytes take 24 characters and the 32 hash bytes 44, which makes 84
    // characters plus the digits of the count, and the column must have room for them.
    return kPrefijoHash + u'$' + QString::number(IteracionesClaveAcceso) + u'$' + QString::fromLatin1(sal.toBase64())
           + u'$' + QString::fromLatin1(hash.toBase64());
}

bool TModuloDatos::EsHashClaveAcceso(const QString& Guardada)
{
    const QStringList partes = Guardada.split(u'$');
    return partes.size() == 4 && partes[0] == kPrefijoHash;
}

bool TModuloDatos::ClaveAccesoCorrecta(const QString& Clave, const QString& Guardada)
{
    // A value without the hash format is taken as a password in the clear and compared byte by
    // byte. An empty stored value matches nothing here; callers deal with users who have no
    // password before coming this far.
    if (!EsHashClaveAcceso(Guardada))
        return !Guardada.isEmpty() && IgualesTiempoConstante(Clave.toUtf8(), Guardada.toUtf8());
    const QStringList partes = Guardada.split(u'$');
    bool ok = false;
    // The count comes from the stored value, not from IteracionesClaveAcceso, so that constant can
    // change while older hashes go on matching.
    const int iteraciones = partes[1].toInt(&ok);
    const QByteArray sal = QByteArray::fromBase64(partes[2].toLatin1());
    const QByteArray esperado = QByteArray::fromBase64(partes[3].toLatin1());
    // A damaged value matches nothing (and cannot make us loop for ages).
    if (!ok || iteraciones < 1 || iteraciones > 10000000 || sal.isEmpty() || esperado.isEmpty())
        return false;
    // The derived length follows the stored hash, so both sides have the same size unless the
    // derivation fails and returns an empty result.
    const QByteArray hash = DerivarClavePbkdf2(Clave.toUtf8(), sal, iteraciones, esperado.size());
    return IgualesTiempoConstante(hash, esperado);
}

bool TModuloDatos::ClaveAccesoUsuarioCorrecta(const QString& CodUsuario, const QString& Clave)
{
    QHash<QString, QString> fila;
    if (!LeerFilaUsuario(CodUsuario, fila))
        return false;
    const QString guardada = fila.value(QStringLiteral("claveacceso"));
    // A user with no stored password is matched only by an empty one; any other text is refused.
    if (guardada.isEmpty())
        return Clave.isEmpty();
    return ClaveAccesoCorrecta(Clave, guardada);
}

bool TModuloDatos::CambiarClaveAccesoUsuario(const QString& CodUsuario, const QString& ClaveNueva, QString& Motivo)
{
    fw::db::TDbConnection* c = ConexionGeneralDerechos();
    if (!c) {
        Motivo = QStringLiteral("no hay conexión con la base de datos general");
        return false;
    }
    // An empty new password is stored as no password rather than as a hash of nothing, because
    // AccesoAutorizado skips the question only when the stored value is empty.
    const QString guardada = ClaveNueva.isEmpty() ? QString() : HashClaveAcceso(ClaveNueva);
    const fw::db::TDbResult r =
        c->Exec(QStringLiteral("UPDATE USUARIO SET ClaveAcceso = ? WHERE Codigo = ?"), {guardada, CodUsuario});
    if (!r.Ok()) {
        Motivo = r.Error.Text;
        return false;
    }
    // An UPDATE that finds no row is no error for the server, so an unknown user shows only in the
    // row count.
    if (r.RowsAffected != 1) {
        Motivo = kAvisoUsuarioNoDefinido;
        return false;
    }
    // A later log-in of this run (a company change) uses the new password.
    TInicioSesion& inicio = InicioSesion();
    // Only a remembered password of this same user is replaced. If the new one is empty, the pair
    // is no longer complete and the next log-in asks for the code again.
    if (!inicio.Clave.isEmpty() && inicio.Usuario.compare(CodUsuario, Qt::CaseInsensitive) == 0)
        inicio.Clave = ClaveNueva;
    // The UPDATE went straight through the connection, so the open table would otherwise go on
    // showing the earlier value.
    if (Usuario && Usuario->Active())
        Usuario->Refresh();
    return true;
}

// ---- Program-wide values ----

void TModuloDatos::SetDatosInicioSesion(const QString& Usuario, const QString& Clave)
{
    InicioSesion() = {Usuario, Clave};
}

QString TModuloDatos::CodigoUsuarioActual()
{
    if (!CodigoUsuarioSesion().isEmpty())
        return CodigoUsuarioSesion();
    TContextoDatos* sc = ContextoDatos();
    return sc ? sc->CodigoUsuarioActual() : QString();
}

void TModuloDatos::SetCodigoUsuarioActual(const QString& Codigo)
{
    CodigoUsuarioSesion() = Codigo;
    AnunciarUsuarioConexionesDerechos(Codigo);
}

// ---- Log-in ----

bool TModuloDatos::AccesoAutorizado(QString& CodUsuario)
{
    // Only the exact text "SI" turns Windows authentication on; a missing entry reads as "NO".
    const bool windows = LeerValorArchivoINI(QString(), QStringLiteral("Configuración"),
                                             QStringLiteral("AutenticacionWindows"), QStringLiteral("NO"))
                         == QLatin1String("SI");
    const TInicioSesion inicio = InicioSesion();
    // The handed-over data replaces the questions only when both parts are present. A user without
    // a password is merely the code proposed on the screen.
    const bool conInicio = !inicio.Usuario.isEmpty() && !inicio.Clave.isEmpty();

    // The code.
    QString codigo;
    if (windows) {
        codigo = UsuarioSistemaDerechos();
    } else if (conInicio) {
        codigo = inicio.Usuario;
    } else {
        codigo = inicio.Usuario.isEmpty() ? UsuarioSistemaDerechos() : inicio.Usuario;
        PedirDatoDerechos(QStringLiteral("Introduzca el Código de Usuario:"), codigo);
        if (codigo.isEmpty())
            return false;
    }

    // The result is not looked at here because buscar checks Active itself: a table that did not
    // open ends in the "not defined" refusal.
    AbrirTablaUsuarios(*this);
    auto buscar = [&] {
        try {
            return Usuario->Active() && Usuario->FindKey({codigo});
        } catch (const std::exception&) {
            return false;
        }
    };

    // A Windows user the table does not know yet joins as a normal user.
    if (windows && Usuario->Active() && !buscar()) {
        try {
            // The account name serves as both code and name until someone edits the row.
            Usuario->Append();
            Usuario->FieldByName(QStringLiteral("Codigo"))->SetAsString(codigo);
            Usuario->FieldByName(QStringLiteral("Nombre"))->SetAsString(codigo);
            Usuario->FieldByName(QStringLiteral("Categoria"))->SetAsString(QStringLiteral("Normal"));
            Usuario->Post();
        } catch (const std::exception&) {
            // Takes the table out of insertion after a failed Post. The search that follows
            // decides whether the log-in can go on.
            fw::dataset::CancelarTrasFallo(Usuario);
            MensajeAviso(kAvisoAltaUsuario);
        }
    }

    // 3–4. The row, and the code as stored.
    if (!buscar()) {
        MensajeAviso(kAvisoUsuarioNoDefinido);
        return false;
    }
    // From here on the stored spelling replaces what was typed. CodUsuario is filled before the
    // later checks, so it can hold a code even when the answer is false; the caller must go by the
    // result.
    codigo = Usuario->FieldByName(QStringLiteral("Codigo"))->AsString();
    CodUsuario = codigo;
    const fw::dataset::TField* campoClave = Usuario->FindField(QStringLiteral("ClaveAcceso"));
    const QString guardada = campoClave ? campoClave->AsString() : QString();

    // The hidden fields.
    QString lista;
    // EsCampoNoVisibleUsuarioActual stops at the first empty entry, so a double comma would cut
    // off the names after it. A setting of ",Precio" first gives "ClaveAcceso,,Precio" and ends as
    // "ClaveAcceso,Precio".
    ReemplazarRepetido(QStringLiteral(",,"), QStringLiteral(","),
                       QStringLiteral("ClaveAcceso,")
                           + LeerConfiguracionUsuario(codigo, QStringLiteral("CamposNoVisibles"), QString()),
                       lista);
    ListaCamposNoVisibles = lista;

    // Revoked after three wrong passwords in a row.
    bool esNumero = false;
    int contador =
        LeerConfiguracionUsuario(codigo, QStringLiteral("ContadorAccesos"), QStringLiteral("0")).toInt(&esNumero);
    // A counter that is not a number starts again from zero.
    if (!esNumero)
        contador = 0;
    // Three wrong passwords take the counter from 0 to 3, and the fourth attempt is refused before
    // any password is asked. The reset below comes after this test, so a correct password does not
    // lift the refusal; the stored counter has to be lowered first. Windows users go through this
    // check too.
    if (contador >= kMaximoIntentosClave) {
        MensajeAviso(kAvisoRevocado);
        return false;
    }

    // The password (none asked under Windows authentication).
    if (!guardada.isEmpty() && !windows) {
        QString clave;
        if (conInicio) {
            clave = inicio.Clave;
        } else {
            clave = QStringLiteral("Password");
            PedirDatoDerechos(QStringLiteral("Introduzca la Clave de Acceso:"), clave);
        }
        if (clave.isEmpty() || !ClaveAccesoCorrecta(clave, guardada)) {
            MensajeAviso(kAvisoClaveIncorrecta);
            GrabarConfiguracionUsuario(codigo, QStringLiteral("ContadorAccesos"), QString::number(contador + 1));
            return false;
        }
        // Writing only when there is something to clear spares an ordinary log-in the save, which
        // closes and reopens the table.
        if (contador != 0)
            GrabarConfiguracionUsuario(codigo, QStringLiteral("ContadorAccesos"), QStringLiteral("0"));
        // A password still kept in the clear is replaced by its hash now
        // that it has been typed right.
        if (!EsHashClaveAcceso(guardada)) {
            if (fw::db::TDbConnection* c = ConexionGeneralDerechos()) {
                // The result is not checked: if the update fails the log-in still succeeds, and
                // the replacement is tried again at the next one.
                c->Exec(QStringLiteral("UPDATE USUARIO SET ClaveAcceso = ? WHERE Codigo = ?"),
                        {HashClaveAcceso(clave), codigo});
                Usuario->Refresh();
            }
        }
    }

    // The user of the session.
    SetCodigoUsuarioActual(codigo);
    return true;
}

// ---- Rights ----

bool TModuloDatos::AccesoEmpresaAutorizado(const QString& CodUsuario, int CodigoEmpresa)
{
    QString empresas;
    if (!LeerAjusteUsuario(CodUsuario, QStringLiteral("Empresas"), QString(), empresas))
        return false;
    // Whole lines are compared, so company 1 is not let in by a line "12".
    return LineasTexto(empresas).contains(QString::number(CodigoEmpresa));
}

QString TModuloDatos::TipoAccesoPrograma(const QString& CodUsuario, const QString& TituloPrograma,
                                         const QString& Opciones)
{
    QString titulo = TituloPrograma;
    // Menu titles mark their shortcut key with "&"; without this, "&Clientes" would not match the
    // "Clientes" of the lists.
    titulo.remove(u'&');
    const bool silenciosa = Opciones.contains(QLatin1String("Silenciosa"));
    auto ninguno = [&] {
        if (!silenciosa)
            MensajeInformacion(kSinAccesoPrograma + titulo);
        return QStringLiteral("Ninguno");
    };

    // Both lists are needed before deciding. If either cannot be read the answer is "Ninguno",
    // since a missing list would look like one with no restrictions.
    QString noAccesibles, soloLectura;
    if (!LeerAjusteUsuario(CodUsuario, QStringLiteral("ProgramasNoAccesibles"), QString(), noAccesibles)
        || !LeerAjusteUsuario(CodUsuario, QStringLiteral("ProgramasSoloLectura"), QString(), soloLectura))
        return ninguno();
    const QStringList N = LineasTexto(noAccesibles);
    const QStringList S = LineasTexto(soloLectura);

    const QString grupo = GrupoDelMapa(titulo);
    // A group is open as soon as one of its programs is. With "Ventas=A,B" and only A refused, B
    // gives "Total"; with both refused the answer is "Ninguno". The read-only list plays no part
    // for a group.
    if (grupo.contains(u',')) {
        for (const QString& programa : grupo.split(u','))
            if (!EnListaDerechos(programa, N))
                return QStringLiteral("Total");
        return ninguno();
    }
    // The refused list is looked at first, so a title in both lists gets "Ninguno" and not "Solo
    // Lectura".
    if (EnListaDerechos(titulo, N))
        return ninguno();
    if (EnListaDerechos(titulo, S))
        return QStringLiteral("Solo Lectura");
    return QStringLiteral("Total");
}

// "Solo Lectura" counts as authorised here; a caller that must prevent changes has to ask
// TipoAccesoPrograma. The refusal message is shown there unless Opciones contains "Silenciosa".
bool TModuloDatos::AccesoProgramaAutorizado(const QString& CodUsuario, const QString& TituloPrograma,
                                            const QString& Opciones)
{
    return TipoAccesoPrograma(CodUsuario, TituloPrograma, Opciones) != QLatin1String("Ninguno");
}

bool TModuloDatos::EsProgramaDeActivacionInicial(const QString& CodUsuario, const QString& TituloPrograma)
{
    QString titulo = TituloPrograma;
    titulo.remove(u'&');
    QString activos;
    return LeerAjusteUsuario(CodUsuario, QStringLiteral("ProgramasActivos"), QString(), activos)
           && EnListaDerechos(titulo, LineasTexto(activos));
}

QString TModuloDatos::GetCodigoUsuarioPerfil(const QString& CodUsuario)
{
    QString r = EjecutarSentenciaSQLParametros(
        QStringLiteral("SELECT CodigoUsuarioPerfil FROM USUARIO WHERE Codigo = ? ORDER BY Codigo"),
        QStringLiteral("DatabaseGeneral"), QStringLiteral("Silenciosa,No Crear Tabla"), {CodUsuario});
    // The query's answer comes as text that may end in a line break, which would make the code
    // match no row.
    QuitarCRLFFinal(r, r);
    return r.isEmpty() ? CodUsuario : r;
}

bool TModuloDatos::EsUsuarioAdministrador(const QString& CodUsuario, const QString& Opciones)
{
    QString perfil;
    bool es = false;
    // The category is the profile's, not the user's own, and asking for it moves the Usuario table
    // to that row.
    if (PerfilUsuarioDerechos(CodUsuario, perfil))
        es = CategoriaUsuario(*this, perfil) == QLatin1String("Administrador");
    // The word tested is "Silencio", which "Silenciosa" also contains; TipoAccesoPrograma needs
    // the longer word.
    if (!es && !Opciones.contains(QLatin1String("Silencio")))
        MensajeAviso(kSoloAdministrador);
    return es;
}

bool TModuloDatos::EsUsuarioConfigurador(const QString& CodUsuario, const QString& Opciones)
{
    // An administrator also passes as configurator. The inner question is silent so that a refusal
    // shows only the configurator message.
    bool es = EsUsuarioAdministrador(CodUsuario, QStringLiteral("Silencio"));
    QString perfil;
    if (!es && PerfilUsuarioDerechos(CodUsuario, perfil))
        es = CategoriaUsuario(*this, perfil) == QLatin1String("Configurador");
    if (!es && !Opciones.contains(QLatin1String("Silencio")))
        MensajeAviso(kSoloConfigurador);
    return es;
}

bool TModuloDatos::EsCampoNoVisibleUsuarioActual(const QString& NombreCampo)
{
    if (ListaCamposNoVisibles.isEmpty())
        return false;
    QStringList tokens;
    for (const QString& t : ListaCamposNoVisibles.split(u',')) {
        if (t.isEmpty())
            break;
        tokens << t;
    }
    // Exceptions are looked at first because the names below match by part. With
    // "Precio,-PrecioVenta", PrecioVenta is visible through its "-" entry, while PrecioCoste
    // contains "Precio" and is hidden.
    if (ListaCamposNoVisibles.contains(u'-'))
        for (const QString& t : tokens)
            if (t.contains(u'-') && t.mid(1).compare(NombreCampo, Qt::CaseInsensitive) == 0)
                return false;
    for (const QString& t : tokens)
        if (NombreCampo.contains(t, Qt::CaseInsensitive))
            return true;
    return false;
}

bool TModuloDatos::EsProcesoAutorizado(const QString& CodUsuario, const QString& IdProceso)
{
    QString refusados;
    if (!LeerAjusteUsuario(CodUsuario, QStringLiteral("ProcesosNoAutorizados"), QString(), refusados))
        return false;
    return !refusados.contains(IdProceso);
}

bool TModuloDatos::EsTablaAccesible(const QString& CodUsuario, const QString& NombreTabla)
{
    if (EsUsuarioConfigurador(CodUsuario, QStringLiteral("Silencio")))
        return true;
    QString refusadas;
    if (!LeerAjusteUsuario(CodUsuario, QStringLiteral("TablasNoAccesibles"), QString(), refusadas))
        return false;
    // The commas on both sides make whole names match: ",ClientesHistorico," does not contain
    // ",Clientes,". Case counts, and so would a space after a comma.
    return !(u',' + refusadas + u',').contains(u',' + NombreTabla + u',');
}

bool TModuloDatos::EsConsultaSQLAutorizada(const QString& Descripcion, const QString& CodUsuario)
{
    if (EsUsuarioConfigurador(CodUsuario, QStringLiteral("Silencio")))
        return true;
    QString perfil;
    if (!PerfilUsuarioDerechos(CodUsuario, perfil))
        return false;
    TContextoDatos* sc = ContextoDatos();
    fw::db::TDbConnection* c = nullptr;
    try {
        // Stored queries live in the FILTRO table of the context's working database, not in the
        // general one where USUARIO is.
        if (sc && sc->Database()) {
            if (!sc->Database()->Connected())
                sc->Database()->Open();
            c = sc->Database()->Conexion();
        }
    } catch (const std::exception&) {
        c = nullptr;
    }
    if (!c)
        return false;
    auto q = c->Select(QStringLiteral("SELECT Instrucciones FROM FILTRO WHERE NombreTabla = ? AND Descripcion = ? "
                                      "ORDER BY NombreTabla, Descripcion"),
                       {QStringLiteral("SQL"), Descripcion});
    if (!q)
        return false;
    QString usuarios;
    if (q->next())
        ValorParametro(QStringLiteral("UsuariosAutorizados"), q->value(0).toString(), usuarios);
    // A query with no row, or one that names no users, is open to everybody; only a read that
    // fails is refused.
    if (usuarios.isEmpty())
        return true;
    // The list is compared with the profile's code, so a user with a profile is authorised through
    // it and not by his own code.
    return usuarios.split(u',').contains(perfil, Qt::CaseInsensitive);
}

// ---- Settings ----

QString TModuloDatos::LeerConfiguracionUsuario(const QString& CodUsuario, const QString& NombreVariable,
                                               const QString& ValorPorDefecto)
{
    QString valor;
    // A failed read and an absent setting both give the default here. The rights questions call
    // LeerAjusteUsuario directly because they must tell the two apart.
    if (!LeerAjusteUsuario(CodUsuario, NombreVariable, ValorPorDefecto, valor))
        return ValorPorDefecto;
    return valor;
}

void TModuloDatos::GrabarConfiguracionUsuario(const QString& CodUsuario, const QString& NombreVariable,
                                              const QString& Valor)
{
    QString codigo = CodUsuario;
    // The same choice of row as in LeerAjusteUsuario; if the two differed, a saved setting would
    // not be found when read back.
    if (!EsAjustePropio(NombreVariable))
        codigo = GetCodigoUsuarioPerfil(CodUsuario);
    try {
        if (AbrirTablaUsuarios(*this) && Usuario->FindKey({codigo})) {
            try {
                Usuario->Edit();
                if (EsAjusteColumna(NombreVariable)) {
                    // Column settings are named exactly like their fields, so the name itself
                    // finds the column. Valor replaces the whole content.
                    Usuario->FieldByName(NombreVariable)->SetAsString(Valor);
                } else {
                    fw::dataset::TField* memo = Usuario->FieldByName(QStringLiteral("Configuracion"));
                    QStringList lineas = LineasTexto(memo->AsString());
                    // The SMTP passwords of the user's mail settings are kept
                    // encrypted, as the company's are.
                    const bool secreto =
                        NombreVariable.compare(QLatin1String("ClaveAccesoSMTP"), Qt::CaseInsensitive) == 0
                        || NombreVariable.compare(QLatin1String("ClaveAccesoSMTP(Masivo)"), Qt::CaseInsensitive) == 0;
                    // Works on the whole list of lines, so the other settings in the same text are
                    // written back with this one.
                    AsignarValorLista(NombreVariable, secreto ? CifrarSecreto(Valor) : Valor, lineas);
                    QString texto;
                    // Blank lines are squeezed out so that they do not pile up in the text with
                    // successive saves.
                    ReemplazarRepetido(QStringLiteral("\r\n\r\n"), QStringLiteral("\r\n"),
                                       lineas.join(QStringLiteral("\r\n")), texto);
                    memo->SetAsString(texto);
                }
                Usuario->Post();
            } catch (const std::exception& e) {
                // Drops the unfinished edit before the message appears, so the table is not left
                // in editing.
                Usuario->Cancel();
                MensajeAviso(kAvisoGrabarConfiguracion + QString::fromUtf8(e.what()));
            }
        }
        // The table reads the stored row again.
        Usuario->Close();
        AbrirEIniciarTablaOK(Usuario);
    } catch (const std::exception& e) {
        fw::ui::MostrarExcepcion(e);
    }
}

void TModuloDatos::CrearListaEmpresasAConsolidar()
{
    // Emptied first, so an empty selection leaves no companies from an earlier one.
    ListaEmpresasAConsolidar.clear();
    for (int codigo : PuertaPantallas().SeleccionarEmpresasAConsolidar())
        ListaEmpresasAConsolidar << QString::number(codigo);
}
